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
