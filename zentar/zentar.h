// ZENTAR: the application module. Start-up, main loop and shutdown; the
// application form; the application file; the intro; the object renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "3d/global/3d.h"

namespace dos::platform {
struct FileIdentity;
}

inline constexpr int kNumFields = 25;
inline constexpr int kFieldBytes = 41;
inline constexpr int kFieldsShown = 13;
inline constexpr int kAcronymField = 14;

// The typed buffers as the start-up sets them up: InitBufs(kMaxBufs,
// kMaxBufTypes, kBufSize), then the four types of object slot 0.
inline constexpr uint16_t kMaxBufs = 50;
inline constexpr uint16_t kMaxBufTypes = 8;
inline constexpr uint16_t kBufSize = 5000;
void SetupObjectBufs();

// What the main loop runs (CurAction), and the intro's phases (CurSubAction).
inline constexpr uint16_t kIntroAction = 0;
inline constexpr uint16_t kFormAction = 1;
inline constexpr uint16_t kApproachPhase = 0;    // the camera spirals in, the light on it
inline constexpr uint16_t kLightSweepPhase = 1;  // the light sweeps round and closes in
inline constexpr uint16_t kShadowTurnPhase = 2;  // the shadow falls, the camera circles
inline constexpr uint16_t kRisePhase = 3;        // the camera rises over the sky

// Start-up, main loop, shutdown.
extern uint16_t CurAction;  // kIntroAction or kFormAction
extern int Do3D;            // 1 when 3D drawing is available
extern int Done;            // 1 once the form was confirmed and saved
extern char Name[7];        // the author's handle, scrambled until main starts

// The form.
extern char Flds[kNumFields][kFieldBytes];
extern const char* const FldNames[kNumFields];
extern const char* const FldHelps[kNumFields];
extern const int FldLens[kNumFields];
extern uint16_t CurField;
extern uint16_t TopField;

// The camera and light by angles (the positions are From and Light).
extern double FromH, FromV, FromDist;
extern double LightH, LightV, LightDist;
extern uint16_t CurSubAction;  // the intro's phase, kApproachPhase .. kRisePhase
extern int PassOnce;

// Working records of the renderer.
extern TVertex Vertex;
extern TPlane Plane;
extern TVertexXY VertexXY;
extern TOrder Order;

// The program: start-up, the graphics loop and the farewell.
void ZentarMain();
void ProcessInput(int aInput);

// The form's emblem: the view window it is drawn in (slot 0's system) and
// the camera and light it is drawn with.
inline constexpr int16_t kEmblemLeft = 70, kEmblemTop = -19, kEmblemRight = 248, kEmblemBottom = 73;
void PlaceEmblemCamera();

// The form.
void DispScreen();
void SetSystem(int aSlot);
void Update();
// One form step: edits the current field and acts on the ending key. Returns
// 1 when the main loop is to be left (Esc, or the form confirmed and saved).
int FormStep();

// The application file.
void SaveForm();
// The form kept while it is typed (dos/system/kept_form.h): its start, the
// field about to be edited handed over, and the field left written.
void BeginKeepingForm();
void HandOverForm();
void KeepForm();
// The whole text split around field i's value: what comes before it (its
// label included) and after it.
void ApplicationTextAround(int field, std::string* before, std::string* after);
// The whole file's text as SaveForm writes it.
std::string ApplicationText();
// The file name for the acronym: acronym + ".APP", upper-cased. out holds 81.
void AppFileName(const char* acronym, char* out);
// The file's lines in order, shared by the writer and the reader: a fixed
// line (field -1, text the whole line) or field i's line (text the lead up to
// and with ": ", the value following). what describes the line to a user.
struct AppLine {
  int field;
  std::string text;
  std::string what;
};
const std::vector<AppLine>& ApplicationLayout();

// The application file read back. It takes what SaveForm writes, and is
// liberal only where a file may have travelled: LF line ends, no line end
// after the last line, blanks trimmed at line ends (a value then loses its
// trailing blanks). The reader never reads more than kAppFileLimit bytes.
inline constexpr int kAppFileLimit = 16 * 1024;
// Reads a whole file's text into values: 1 when it is sound, else 0 with
// "line N: what is wrong" in *fault (values are then partly filled).
int16_t ReadApplicationText(const std::string& text, char values[kNumFields][kFieldBytes],
                            std::string* fault);
// Reads the regular file at path (opened without blocking, so a FIFO cannot
// hang the run): 1 when it is sound, else 0 with the fault in *fault, such as
// "line 7: expected ..." or "not a regular file". With identity, which file
// was read is left there.
int16_t ReadApplicationFile(const char* path, char values[kNumFields][kFieldBytes],
                            std::string* fault, dos::platform::FileIdentity* identity = nullptr);

// The application opened to be amended: the form starts with its values, and
// the save says so when it does not replace the opened file.
// Opens the file at path; 1 when it was read, else 0 with the fault.
int16_t OpenApplication(const char* path, std::string* fault);
// The same for an application's text that came from elsewhere (the web
// page's file chooser), named as its user knows it.
int16_t OpenApplicationText(const std::string& text, const char* name, std::string* fault);
// The unfinished application kept by an earlier run (--resume): the form
// starts with its values; it is no file to amend, and saves in the current
// folder. 1 when its text reads, else 0 with the fault.
int16_t ResumeApplicationText(const std::string& text, std::string* fault);
int IsResumedApplication();
// Where the save writes: the folder of the file the form was opened from
// ("" the current folder, as for an empty or resumed form), and the path of
// NAME there.
std::string SaveFolder();
std::string SavePath(const char* name);
// The start-up: a line on standard error and in the transcript when the
// save's folder cannot be written, before anything is typed.
void WarnIfSaveFolderUnwritable();
// Forgets the opened application: the next run starts with an empty form.
void CloseApplication();
// The start-up: the opened values into Flds (nothing when none was opened).
void TakeOpenedApplication();
// True when the file at the save's path is the opened file.
int IsOpenedApplication(const char* path);
// True when the file at the save's path, PATH, stands where the opened file
// stood but is no longer what was opened: another file now (another run's
// save), or its values changed.
int OpenedFileChanged(const std::string& path);
// After a save: a line on standard error when an application was opened and
// the save did not replace it, naming both files.
void TellWhereSaved(const char* saved, int replaced_opened);

// The intro.
void SetupAction();
void DoAction();

// The object renderer.
void DispObject(int aSlot, int aShowSides);
