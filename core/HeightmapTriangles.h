// The triangles of a heightmap of W x H samples (row by row): strips between
// rows r and r + 1, with runs of equal height joined into wider triangles.
// Three sample numbers (i + W r) a triangle; cells whose three corners are
// all masked are left out. A single cell of a strip is cut along the
// diagonal (i, r)-(i + 1, r + 1).
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint32_t> triangulateHeightmap(const uint16_t *heights, const uint8_t *mask, int width, int height);
