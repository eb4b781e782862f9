// Image files to bottom-row-first RGBA pixel arrays (heap blocks from new[], owned by the caller).
#pragma once
#include <cstdio>

// 0 TGA, 1 BMP, 2 GIF, 3 PNG, 4 JPEG, 5 JPG, -1 otherwise (by extension, ASCII case-insensitive).
int imageTypeOf(const char* fileName);
unsigned char* readImageFile(const char* path, int type, int& width, int& height);
// Images are read through this pointer, so that the benchmark can time each read; it starts at readImageFile.
inline unsigned char* (*loadImage)(const char* path, int type, int& width, int& height) = readImageFile;
// components 3 or 4; width and height are set on success only. A file too short to hold the image
// its header declares fails before the pixel array is allocated.
unsigned char* readTGA(const char* path, int& width, int& height, int components);
// The same on an open, seekable file positioned at the header (left open); lets the fuzzer read from memory.
unsigned char* readTGAFromFile(FILE* file, int& width, int& height, int components);
// FLTK's readers, each behind its format's gate (ImageGate.h). The gate's verdict is kept per file
// identity (device, inode, size, modification time), so a retry of an unchanged file that failed reads
// nothing and prints the same line. loadGIF decodes nothing: a GIF image is never RGB in FLTK, so the
// blocks before its first image give the sizes and "The image is not in RGB".
unsigned char* loadJPEG(const char* path, int& width, int& height);
unsigned char* loadBMP(const char* path, int& width, int& height);
unsigned char* loadGIF(const char* path, int& width, int& height);
unsigned char* loadPNG(const char* path, int& width, int& height);
// New array whose row k is row height-1-k of pixels (4 bytes per pixel); null gives null.
unsigned char* flipRowsRGBA(const unsigned char* pixels, int width, int height);
