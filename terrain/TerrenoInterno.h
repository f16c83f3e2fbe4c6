#pragma once

// The terrain library's internal headers, for the files that use several of them; not for other
// subsystems.

#include "IndiceMdt.h"        // the triangle index's layout
#include "MemoriaGrande.h"    // large buffers
#include "TabelaAberta.h"     // the open-addressing hash table
#include "TesteDoTriangulo.h" // the triangle test and a triangle's box
