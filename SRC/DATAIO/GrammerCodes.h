// Item codes of a layout description and their sizes: shared by the layout, the header
// readers of the particle blocks, the body readers and the exporter.
#pragma once
#include <cstdint>
#include <vector>

// Which reader a file needs ("DataType=").
enum GrammerDataType : int {
    GDT_SIMPLE_BINARY = 0,
    GDT_SIMPLE_ASCII = 1,
    GDT_HDF5_SIMPLE = 2,
    GDT_HDF5_TOKI = 3,
    GDT_MAYA_PDC = 4,
};

// Word format of header and body values.
enum GrammerNumericBase : unsigned {
    GNB_FLOAT = 0,
    GNB_DOUBLE = 1,
    GNB_HALF = 2,
};

enum GrammerHeadItem : int {
    GHI_TIME = 0,
    GHI_NUMBER = 1,
    GHI_DUMMY = 2,
    GHI_DUMMY3 = 3,
    GHI_DUMMY10 = 4,
};

enum GrammerBodyItem : int {
    GBI_XYZ = 0,
    GBI_VXVYVZ = 1,
    GBI_DUMMY = 2,
    GBI_DUMMY3 = 3,
    GBI_DUMMY10 = 4,
    GBI_RADIUS = 5,
    GBI_ID = 6,
    GBI_TYPE = 7,
    GBI_VALUE1 = 8,
    GBI_COLOR_RGB = 9,
    GBI_COLOR_RGBA = 10,
    GBI_INDEX = 11,
    GBI_AXAYAZ = 12,
    GBI_JXJYJZ = 13,
    GBI_DRADIUS = 14,
    GBI_DVALUE1 = 15,
    GBI_X = 16,
    GBI_Y = 17,
    GBI_Z = 18,
    GBI_VX = 19,
    GBI_VY = 20,
    GBI_VZ = 21,
    GBI_LONG_ID = 22,
    GBI_CODE_COUNT = 23,
};

// Every item list holds at most this many codes.
constexpr int GrammerMaxItems = 16;

// Bytes of one word of a base; an unknown base counts as float for bodies.
int GrammerWordBytes(unsigned base);
// Bytes of one header item for the header base; 0 for unknown codes or an unknown base.
int GrammerHeadItemByte(int code, unsigned headerBase);
// ASCII lines of one header item (independent of the base).
int GrammerHeadItemLine(int code);
// Bytes of one body item for the body base (unknown base: float table; unknown code: 0).
int GrammerBodyItemByte(int code, unsigned bodyBase);
// Body words (base words) of an item whose values are base words; 0 for the integer and
// colour items and for codes that simple files do not hold.
int GrammerBodyItemWords(int code);

int GrammerHeaderByte(const std::vector<int>& head, unsigned headerBase);
int GrammerHeaderLine(const std::vector<int>& head);
int GrammerBodyParticleByte(const std::vector<int>& body, unsigned bodyBase);

// Keeps at most GrammerMaxItems codes: longer lists are cut (the store has 16 slots).
std::vector<int> GrammerClampList(const std::vector<int>& codes);

// The default simple body "x y z, Vx Vy Vz, Radius, ID, Type, Value1".
bool GrammerIsDefaultBody(const std::vector<int>& body);
