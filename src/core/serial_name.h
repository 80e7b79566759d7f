// Which port names the serial link agrees to open: a name is taken under the system's device
// folder, so a name that could lead out of it is refused before anything is opened.
#pragma once

// True when `nom` names something inside the device folder: not empty, not absolute, no ".."
// path element, no control character, and on Linux no backslash.
bool NomPortAdmis(const char *nom);
