// TEXT_KEY("key") marks a dictionary text key in source code.  It is the key
// itself; the mark lets the dictionary checker (tools/dictcheck) find every
// key the code uses and fail the build when standard.dict lacks one.
#pragma once

#define TEXT_KEY(key) key
