// Set-up shared by the scene benchmarks: a far heap as large as the machine
// allows, the frame, the typed buffers and the colour sections the faces use.
#pragma once
#include <cstdint>

// Prepares the machine and the library; heap failures are printed, not shown.
void SceneBegin();
// Releases what SceneBegin made.
void SceneEnd();
// Puts a generated object of about `faces` faces into slot 0: a torus of
// grid cells, two faces each, all in colour section 5. Returns the faces made.
int MakeGridObject(int faces);
// Loads the shipped ZENTAR.3D into slot 0; 1 when it was loaded.
int LoadShippedObject();

// The intro as the program starts it: the default far heap, the frame in
// graphics mode, the shipped palette, font and object, the typed buffers as
// the start-up sets them up, the intro chosen. False when the object did not
// load. Every intro benchmark begins with it and ends with IntroEnd.
bool IntroBegin();
void IntroEnd();
// From SetupAction's first frame to the credits' key, which is queued first;
// the intro runs unpaced and ends showing the form.
void RunWholeIntro();
// Runs the intro on to its shadow phase.
void RunToShadowPhase();
// One step of the shadow phase that keeps turning there instead of rising.
void ShadowStep();
