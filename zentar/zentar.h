// ZENTAR: the application module. Start-up, main loop and shutdown; the
// application form; the application file; the intro; the object renderer.
#pragma once
#include <cstdint>
#include <string>

#include "3d/global/3d.h"

inline constexpr int kNumFields = 25;
inline constexpr int kFieldBytes = 41;
inline constexpr int kFieldsShown = 13;
inline constexpr int kAcronymField = 14;

// Start-up, main loop, shutdown.
extern uint16_t CurAction;  // 0 intro, 1 form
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
extern uint16_t CurSubAction;  // intro phase 0..3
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
inline constexpr int16_t kEmblemLeft = 70, kEmblemTop = -19, kEmblemRight = 248,
                         kEmblemBottom = 73;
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
// The whole file's text as SaveForm writes it.
std::string ApplicationText();
// The file name for the acronym: acronym + ".APP", upper-cased. out holds 81.
void AppFileName(const char* acronym, char* out);

// The intro.
void SetupAction();
void DoAction();

// The object renderer.
void DispObject(int aSlot, int aShowSides);
