#pragma once
// The drive and directory that relative names resolve against: DOS's current ones, taken at
// start-up, at every pop-up and after a child program, which may have gone elsewhere.

// The pop-up drive and directory, taken from DOS.
void TakePopupDirectory();
