// Huge-page advice for large arrays about to be written for the first time: fresh memory is
// otherwise faulted in 4 KiB at a time.
#pragma once
#include <cstddef>

// Asks for huge pages on the whole 2 MiB blocks inside [data, data + bytes); only advice, and
// nothing for blocks too small to hold one.
void AdviseHugePages(const void* data, size_t bytes);
