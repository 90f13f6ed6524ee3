// The graphics library: a software framebuffer (one byte per pixel, a colour index)
// behind the published BGI calls, with its drivers, modes, fonts and images.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace bgi {

// Drivers.
enum : int {
  DETECT = 0,
  CGA = 1,
  MCGA = 2,
  EGA = 3,
  EGA64 = 4,
  EGAMONO = 5,
  IBM8514 = 6,
  HERCMONO = 7,
  ATT400 = 8,
  VGA = 9,
  PC3270 = 10
};

// Modes.
enum : int {
  CGAC0 = 0,
  CGAC1 = 1,
  CGAC2 = 2,
  CGAC3 = 3,
  CGAHI = 4,
  MCGAC0 = 0,
  MCGAC1 = 1,
  MCGAC2 = 2,
  MCGAC3 = 3,
  MCGAMED = 4,
  MCGAHI = 5,
  EGALO = 0,
  EGAHI = 1,
  EGA64LO = 0,
  EGA64HI = 1,
  EGAMONOHI = 3,  // mode 0 is taken as this too
  HERCMONOHI = 0,
  ATT400C0 = 0,
  ATT400C1 = 1,
  ATT400C2 = 2,
  ATT400C3 = 3,
  ATT400MED = 4,
  ATT400HI = 5,
  VGALO = 0,
  VGAMED = 1,
  VGAHI = 2,
  PC3270HI = 0,
  IBM8514LO = 0,
  IBM8514HI = 1
};

// graphresult codes.
enum : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18
};

enum : int {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};

enum : int {
  EMPTY_FILL,
  SOLID_FILL,
  LINE_FILL,
  LTSLASH_FILL,
  SLASH_FILL,
  BKSLASH_FILL,
  LTBKSLASH_FILL,
  HATCH_FILL,
  XHATCH_FILL,
  INTERLEAVE_FILL,
  WIDE_DOT_FILL,
  CLOSE_DOT_FILL,
  USER_FILL
};

enum : int { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
enum : int { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum : int { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };

enum : int { DEFAULT_FONT, TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT, GOTHIC_FONT };
enum : int { HORIZ_DIR, VERT_DIR };
enum : int { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

void detectgraph(int* graphdriver, int* graphmode);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();  // last result, then grOk
const char* grapherrormsg(int errorcode);
void closegraph();

int getmaxx();
int getmaxy();
int getmaxcolor();
void getaspectratio(int* xasp, int* yasp);

void setcolor(int colour);
void setbkcolor(int colour);
void setfillstyle(int pattern, int colour);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setwritemode(int mode);

void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void drawpoly(int numpoints, const int* polypoints);
void fillpoly(int numpoints, const int* polypoints);
void circle(int x, int y, int radius);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void floodfill(int x, int y, int border);
void putpixel(int x, int y, int colour);
unsigned getpixel(int x, int y);
void cleardevice();

// Bytes getimage needs: 4 + planes x ceil(width / 8) x height, never truncated.
unsigned long imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

void setactivepage(int page);
void setvisualpage(int page);
// Copies one page into another, as the EGA latches copy all four planes.
void copy_page(int from, int to);

void setpalette(int colournum, int colour);

// Text. The default font is 8x8 per size step (textwidth 8 x size x length, textheight
// 8 x size). A stroked font of size n draws its units scaled by 3/5, 2/3, 3/4, 1, 4/3,
// 5/3, 2, 8/3, 3 or 4 (sizes 1..10; 0 means 4); the small font's unit is half a Hershey
// unit, the others' a whole one. textheight is the whole font's ascent plus descent
// (accents and descenders included) plus one, whatever the text; textwidth is the sum
// of the advances, rounded up. At the sizes the programs use, "X" is 10 wide and the
// height 18 in small 4, 12 and 21 in triplex 1, 15 and 26 in triplex 3, 22 and 34 in
// gothic 4. Justification boxes, with w and h those values: LEFT x..x+w-1, CENTER from
// x-w/2; TOP y..y+h-1, BOTTOM y-h..y-1, CENTER from y-h/2. Strokes are one-pixel solid
// lines; text is transparent, ignores the write mode and is always drawn horizontally.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, const char* textstring);
int textwidth(const char* textstring);
int textheight(const char* textstring);
// Registers a stroked font carried in the program; answers its font number or an error.
int registerfarbgifont(const void* font);

// The stroked fonts this layer carries (blobs for registerfarbgifont).
extern const unsigned char triplex_font[];
extern const unsigned char small_font[];
extern const unsigned char gothic_font[];

// RGB (0xRRGGBB) of a 6-bit EGA colour: bits 0-2 blue, green, red at 2/3, bits 3-5 add 1/3.
uint32_t ega_to_rgb(int ega_colour);

// The driver file a driver loads from ("EGAVGA.BGI", ...), or nullptr.
const char* driver_file_name(int driver);
// The contents of our own driver file for that name.
std::string driver_file_contents(const char* file_name);

// Back to the state before any initgraph (tests).
void reset_graphics();

}  // namespace bgi
