// ZENTAR: the form kept while it is typed. The values go to the machine's
// keeping service (dos/system/kept_form.h) as the application file's text:
// handed over as each field is entered, written as it is left, so that an
// ending of any kind loses at most what is typed into the field in hand, and
// that only on a crash.
#include <string>

#include "dos/system/kept_form.h"
#include "zentar/zentar.h"

void BeginKeepingForm() {
  dos::kept_form_begin(ApplicationText());
  if (IsResumedApplication()) dos::kept_form_resumed();
}

void HandOverForm() {
  if (!dos::kept_form_on()) return;
  std::string before, after;
  ApplicationTextAround(CurField, &before, &after);
  dos::kept_form_hand_over(before, Flds[CurField], kFieldBytes - 1, after);
}

void KeepForm() { dos::kept_form_write(); }
