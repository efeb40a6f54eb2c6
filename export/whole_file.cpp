#include "export/whole_file.h"

#include "file_layer.h"

namespace arvelle {

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  // An existing file is held from the check to its replacement, so that another save of
  // the same name waits instead of interleaving with this one.
  if (xls::file::SaveAddsToExistingFile(path)) {
    xls::file::HeldFile(path).Replace(bytes);
  } else {
    xls::file::WriteNewFile(path, bytes);
  }
}

}  // namespace arvelle
