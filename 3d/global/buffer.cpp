// BUFFER: typed value buffers.
#include "3d/global/buffer.h"

int16_t InitBufs(uint16_t, uint16_t, uint16_t) { return 1; }
int16_t UninitBufs() { return 1; }
int16_t AllocBufType(uint16_t, uint16_t) { return 1; }
int16_t FreeBufType(uint16_t) { return 1; }
int16_t AllocBuf(uint16_t) { return 1; }
int16_t FreeBuf(uint16_t) { return 1; }
int16_t AddBufVal(uint16_t) { return 1; }
int16_t DelBufVal(uint16_t) { return 1; }
int16_t SetBufVal(uint16_t, uint16_t, const void*, uint16_t) { return 1; }
int16_t GetBufVal(uint16_t, uint16_t, void*, uint16_t) { return 1; }
uint16_t GetNumVals(int16_t) { return 0; }
