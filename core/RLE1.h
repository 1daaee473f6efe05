// Run-length packed files of 16-bit map data (the terrain's map caches).
// Written to the plain file system, read back through the packages; a file
// that does not begin with "RLE1" is read as raw bytes.
//
// A file is a plain sequence of records, one per rle_fwrite, read back with
// one rle_fread per record of the same block size. Little-endian:
//   offset  size         field
//   0       4            magic "RLE1"
//   4       1            packed flag: 1 packed, 0 stored unchanged
//   5       4            stored size: bytes of data that follow (int32)
//   9       4            unpacked size: bytes of the block (int32)
//   13      stored size  data
//
// Packed data is a sequence of units (16-bit in files). With the markers
// M1 < M2 < M3 (0xA0EA, 0xA0EB, 0xA0EC; 0xFA, 0xFB, 0xFC in the 8-bit form):
//   v (v < M1 or v > M3)   the value once
//   M1 v c                 v, c + 1 times (c signed 16-bit; below 0 nothing)
//   M2 w                   16-bit: value w & 0xFF, (w >> 8) + 1 times
//                          8-bit: value w & 0x0F, (w >> 4) + 1 times
//   M3 c                   0, c + 1 times
// The values M1..M3 themselves always travel inside an M1 token.
#pragma once

struct RleFile;

// "rb" reads through the packages (nq_fopen); "wb" creates a plain file,
// which appears whole at rle_fclose. Any other mode, or a file that cannot
// be opened, gives null.
RleFile *rle_fopen(const char *path, const char *mode);
// One block of size * count bytes; returns count, or 0 with the error set.
int rle_fread(void *buffer, int size, int count, RleFile *file);
// One block of size * count bytes as one record; returns count, or 0 with the
// error set.
int rle_fwrite(const void *buffer, int size, int count, RleFile *file);
// Closes and releases the handle; a written file replaces the old one only
// when every write went through.
void rle_fclose(RleFile *file);
int rle_ferror(RleFile *file);

// The codec in the current width (8 at start; the file calls use 16).
// rlePack returns the packed byte count, 0 when packing does not pay (the
// result would not be at least 3 units shorter); output must hold bytes + 1
// bytes. An odd 16-bit block packs its last byte as a unit with a zero high
// byte.
int rlePack(int bytes, const void *input, void *output);
// Returns the bytes written, 0 on a truncated token or data that does not fit
// outputBytes. With an odd outputBytes the last unit fills one byte (its high
// byte must be 0).
int rleUnpack(int bytes, const void *input, void *output, int outputBytes);
// Three distinct consecutive 16-bit markers; anything else changes nothing.
void rleSetMarkers(int longRun, int shortRun, int zeroRun);
// 8 or 16; anything else changes nothing.
void rleSetUnitBits(int bits);
