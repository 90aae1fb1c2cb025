#pragma once
// The programs that hear of a child of the editor: the CEDINT command-line editor, whose
// status byte is 1 while a child runs, and the owner of INT 2Fh function E3h.

// At start-up: the CEDINT program, when the environment names one that answers as it should.
void SetUpCedint();
// Told of a child's start and end.
void NotifyChildStart();
void NotifyChildEnd();
