#pragma once
// The editor's text checkpointed while it is up: once the keys pause for about two seconds
// after a change of the text, with changes unsaved, the kernel writes the editor's image as it
// is then to disk (swap file 1, as a swap-out writes it), so that a session killed while
// editing, or a machine that went down, loses no more than the last seconds of typing.
// Nothing is written, and the wait for a key has no deadline, while nothing changed since the
// last checkpoint. A checkpoint that fails is told once on the status line, in clear words.
#include <cstdint>

// At the start of a pop-up: the text as it is counts as seen.
void WatchTextForCheckpoints();
// After each command of the editing loop: whether it changed the text, and when the keys
// last came.
void NoteCommandDone();
// In the loop's wait for a key: the checkpoint once it is due. The longest sleep until it is,
// in milliseconds, or -1 when none is pending.
int CheckpointWhenDue();
// The editor leaves with changes newer than the last checkpoint: they are checkpointed now
// where the image the kernel keeps meanwhile is in memory (EMS, XMS), silently.
void CheckpointOnLeaving();
