#pragma once

// What the XLSX writer measures before it writes, for the tests that hold it to what it wrote.

#include "XlsxSimples.h"

#include <cstdint>
#include <optional>

namespace XlsxSimples {

// The bytes of the worksheet part of `aba` as escrever promises them to the archive before
// writing it; nullopt for a sheet that escrever refuses.
std::optional<std::uint64_t> tamanhoDaPlanilha(const Aba& aba);

} // namespace XlsxSimples
