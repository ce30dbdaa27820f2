// ZENTAR: the object renderer.
#include "zentar/zentar.h"

TVertex Vertex;
TPlane Plane;
TVertexXY VertexXY;
TOrder Order;

void DispObject(int, int) {}
