// The Dumper: one output file per request, in list order.
#include "linker/output/run_dumper.h"

#include <string>

#include "linker/debuginfo/cfi_dump.h"
#include "linker/driver/files.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/processor.h"
#include "linker/formats/file_byte_sink.h"
#include "linker/formats/writers.h"
#include "linker/output/dump_values.h"
#include "linker/output/format_tables.h"
#include "linker/output/generated_content.h"
#include "linker/output/image_checksums.h"
#include "linker/output/image_filter.h"
#include "linker/output/output_image.h"
#include "linker/output/segment_bound_push.h"
#include "linker/placement/address_translation.h"

namespace linker {
namespace {

// The extension of the last path element, without its dot; npos when none.
std::size_t extension_dot(const std::string& name) {
  const std::size_t element = name.find_last_of("/\\:");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return dot;
  if (element != std::string::npos && dot < element) return std::string::npos;
  if (dot + 1 == name.size()) return std::string::npos;
  return dot;
}

bool is_object_extension(const std::string& extension) {
  return extension.size() == 3 && (extension[0] == 'r' || extension[0] == 'R');
}

// A name with an extension keeps it ("r" + two characters becomes the
// processor's object extension); without one the request's or the format's
// extension is added, else "a" with the family suffix.
std::string output_file_name(const OutputRequest& request) {
  std::string name = request.file_name.value_or(default_output_name());
  const std::string suffix = selected_family_suffix();
  const std::size_t dot = extension_dot(name);
  if (dot != std::string::npos && !request.extension_override) {
    const std::string extension = name.substr(dot + 1);
    if (is_object_extension(extension)) return name.substr(0, dot + 1) + "r" + suffix;
    return name;
  }
  if (dot != std::string::npos) name.erase(dot);
  std::string extension;
  if (request.extension_override) {
    extension = *request.extension_override;
  } else if (request.extension && !request.extension->empty()) {
    extension = *request.extension;
  } else {
    extension = "a" + suffix;
  }
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  return extension.empty() ? name : name + "." + extension;
}

void write_request(const OutputRequest& request) {
  const FormatCapabilityRow* row = format_capabilities(request.format_code);
  if (row == nullptr || (row->writer == nullptr && row->request_writer == nullptr)) return;
  set_current_output_format(request.format_code);
  // Opened first: a name that clashes with an input is reported before any
  // module is read again.
  const int mode = row->open_mode == kTextOutput ? kWriteText : kWriteBinary;
  std::FILE* file = open_output_file(output_file_name(request), mode);
  const bool translating = row->address_translation && address_translation_exists();
  set_dump_address_translation(translating);
  if (translating) check_content_translation();
  if (row->request_writer != nullptr) {
    FileByteSink sink(file);
    row->request_writer(request, sink);
    check_output_crc();
    return;
  }
  OutputImage image;
  ImageOutputFilter filter(image);
  dump_module_records(filter, image);
  dump_filler_parts(image, translating);
  dump_duplicate_parts(image, translating, false);
  write_image_checksums(image, filter, translating);
  // The copies of a checksum take its value only now.
  dump_duplicate_parts(image, translating, true);
  FileByteSink sink(file);
  row->writer(image, sink, writer_settings(request));
  check_output_crc();
}

}  // namespace

void run_dumper(CfiBlockStore& blocks) {
  begin_cfi_dump(&blocks);
  reset_segment_bound_warnings();
  for (const OutputRequest* request = output_list(); request != nullptr; request = request->next) {
    if (request->format_code == kNoFileFormat || request->format_code == 0) continue;
    write_request(*request);
  }
  end_cfi_dump();
}

}  // namespace linker
