// For the package writers of documents/ only (it speaks libzip): the bytes a new archive was
// written into.
#pragma once

#include <zip.h>

#include "documents/zip_archive.h"

namespace morv {

// What libzip wrote into the in-memory source `buffer`, once its archive is closed; a failure
// when the source cannot be opened, sized or read whole.
NewZip BufferBytes(zip_source_t* buffer);

}  // namespace morv
