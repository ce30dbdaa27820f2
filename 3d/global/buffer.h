// BUFFER: typed value buffers. Growable lists of fixed-size values in the far
// heap, each list a numbered buffer type held in a chain of equal blocks.
// Every failure shows a two-line Message and returns 0 with the state
// unchanged.
#pragma once
#include <cstdint>

int16_t InitBufs(uint16_t aMaxBufs, uint16_t aMaxBufTypes, uint16_t aBufSize);
int16_t UninitBufs();
int16_t AllocBufType(uint16_t aBufType, uint16_t aValSize);
int16_t FreeBufType(uint16_t aBufType);
int16_t AllocBuf(uint16_t aBufType);
int16_t FreeBuf(uint16_t aBufType);
int16_t AddBufVal(uint16_t aBufType);
int16_t DelBufVal(uint16_t aBufType);
int16_t SetBufVal(uint16_t aBufType, uint16_t aValNum, const void* aVal, uint16_t aValSize);
int16_t GetBufVal(uint16_t aBufType, uint16_t aValNum, void* aVal, uint16_t aValSize);
uint16_t GetNumVals(int16_t aBufType);

// Where failures are reported, Message by default; null restores Message.
// A seam for tests, which cannot answer the boxed message's key wait.
using BufReportFn = int16_t (*)(const char* Str1, const char* Str2);
void SetBufReport(BufReportFn aReport);

// The most values of aValSize bytes that buffer type aBufType can hold once
// allocated with that size (MaxBufs x values per buffer, at most 65535); 0
// when the type number is out of range or the size does not fit a buffer.
uint16_t BufCapacity(uint16_t aBufType, uint16_t aValSize);
// The size of every buffer in bytes (0 before InitBufs).
uint16_t BufBlockBytes();
// The buffers that a type holds now (0 for a number out of range).
uint16_t BufBlocksHeld(uint16_t aBufType);
