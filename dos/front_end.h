// What a front end supplies to the machine. The machine calls these from the
// program's own thread, inside its services: the program never talks to the
// host itself. Exactly one front end is installed during a run.
#pragma once
#include <cstdint>

namespace dos {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // getch found the keyboard queue empty: return once a key is queued. May end
  // the run instead (headless script exhausted, window closed) via exit_program.
  virtual void wait_for_key() = 0;
  // kbhit found the queue empty: pump host input, move time as the clock rules.
  virtual void poll() = 0;
  // delay(ms): wait, or move the machine clock.
  virtual void delay(unsigned milliseconds) = 0;
  // Milliseconds since the run started.
  virtual uint64_t time_ms() = 0;
  // A frame was copied into video memory in mode 13h: present it, paced to
  // the display refresh.
  virtual void frame_shown() = 0;
  // The video mode changed (the new mode is dos::video_mode()).
  virtual void mode_changed() = 0;
  // The run is ending with this exit status; the front end's last word
  // (write the final text screen, close the window). Dumps and the trace are
  // written by the machine after this returns.
  virtual void finish(int status) = 0;
  // The run's outputs are written and the process ends next: a front end
  // whose last screen stays for the user to read (the window's farewell)
  // waits here.
  virtual void keep_last_screen() {}
};

// Installs the front end for the run (not owned). Null uninstalls.
void set_front_end(FrontEnd* front_end);
// The installed front end; the null front end if none was installed, so that
// library code can run in unit tests.
FrontEnd& front_end();

// The null front end of the machine (what unit tests of the library get):
// nothing shown, no keys, a machine clock that moves by delay(ms) and by 1 ms
// for each kbhit that finds no key; waiting for a key (in getch, or polling
// 5 s of machine time without a frame shown) ends the run with status 3.
FrontEnd& null_front_end();

}  // namespace dos
