#pragma once
// The interrupted program's screen put into the PC: the shadow's cells into video memory
// of the active page, its cursor through the BIOS, as the program would have left them
// on a real PC before the pop-up.
class Pc;
class ScreenShadow;

// Cells beyond the shadow's size are blanks; the shadow's cells beyond the PC's screen are
// not shown. A hidden cursor is the shape with bit 5 of the start line set.
void showShadowOnPc(ScreenShadow& shadow, Pc& pc);
