/*
 * Keeps the run's output requests as one linked list and settles which of them are written, and in
 * what order. The main and debug requests are static objects and the added ones live in a deque,
 * threaded together through their next pointers. link_builtin_output_requests must come first;
 * options then fill the requests and settings, after which apply_format_defaults and
 * finish_output_requests choose, check and order. apply_rx_byte_order may still take requests out
 * of the finished list.
 */
#include "linker/driver/output_requests.h"

#include <deque>

#include <boost/filesystem/path.hpp>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/memory_types.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/processor.h"
#include "linker/output/format_tables.h"
#include "linker/placement/list_sort.h"

namespace linker {
namespace {

OutputRequest main_request;
OutputRequest debug_request;
OutputRequest* list_head = nullptr;
// "-O" requests; a deque keeps their addresses while it grows.
std::deque<OutputRequest> added_requests;
OutputRequestSettings settings;
std::int32_t current_format = 0;
std::optional<std::string> output_name;

// The largest value of the type, so a request without a capability row cannot order before any
// other.
constexpr std::uint8_t kUnknownOrderKey = 0xFF;

std::uint8_t order_key(const OutputRequest& request) {
  const FormatCapabilityRow* row = format_capabilities(request.format_code);
  return row != nullptr ? row->order_key : kUnknownOrderKey;
}

OutputRequest*& next_of(OutputRequest* request) { return request->next; }

// Code 0 leaves row null, so modifiers given without a format end in format_variant_error, as do
// modifiers for a format that has no variant parser.
void finish_request(OutputRequest& request) {
  const FormatCapabilityRow* row =
      request.format_code != 0 ? format_capabilities(request.format_code) : nullptr;
  if (row != nullptr && row->variant_parser != nullptr) {
    if (request.format_code == kBaseMapFormat) request.variant.basemap = true;
    row->variant_parser(request.variant);
    if (!request.variant.relocation_areas && relocation_areas_declared()) {
      diag_text_arg(3, format_name(request.format_code));
      report_error(136);
    }
  } else if (variant_given(request.variant)) {
    format_variant_error(nullptr, 0, request.variant, false);
  }
  // A chosen format without a capability row counts as one that ignores address translation; code
  // 0 stays silent because there is no format to name.
  if (settings.address_translation && request.format_code != 0 &&
      (row == nullptr || !row->address_translation)) {
    diag_text_arg(3, format_name(request.format_code));
    report_warning(69);
  }
}

// The "-O" requests, with the debug and the main request in front of them
// when they count.
void rebuild_list() {
  OutputRequest* head = nullptr;
  OutputRequest** tail = &head;
  for (OutputRequest& request : added_requests) {
    *tail = &request;
    tail = &request.next;
  }
  *tail = nullptr;
  if (debug_request.format_code != 0) {
    debug_request.next = head;
    head = &debug_request;
  }
  // The main request also counts when nothing else is left, so the rebuilt list is never empty.
  if (settings.format_set || head == nullptr || settings.output_option_seen) {
    main_request.next = head;
    head = &main_request;
  }
  list_head = head;
}

void sort_list() {
  std::size_t count = 0;
  for (OutputRequest* r = list_head; r != nullptr; r = r->next) ++count;
  OutputRequest* rest = list_head;
  list_head = list_merge_sort(count, rest, next_of, [](OutputRequest* a, OutputRequest* b) {
    return order_key(*a) < order_key(*b);
  });
}

// RX code may be big-endian: formats that cannot say so stop the run, and
// the first format of key 4 gets a no-file request in front of it.
void apply_rx_rules() {
  // link trails r and holds the address of the pointer that leads to it, so the marker can go in
  // front of r even when r is the head.
  OutputRequest** link = &list_head;
  bool inserted = false;
  for (OutputRequest* r = list_head; r != nullptr; link = &r->next, r = r->next) {
    const std::uint8_t key = order_key(*r);
    if (key == 0) {
      diag_text_arg(3, format_name(r->format_code));
      report_error(167);
    }
    // With keys 2, 4, 4 the marker lands between the 2 and the first 4. The loop steps on from r,
    // so the marker itself is not visited.
    if (key == 4 && !inserted) {
      OutputRequest& marker = added_requests.emplace_back();
      marker.format_code = kNoFileFormat;
      marker.next = r;
      *link = &marker;
      inserted = true;
    }
  }
}

}  // namespace

OutputRequest& main_output_request() { return main_request; }
OutputRequest& debug_output_request() { return debug_request; }
OutputRequest* output_list() { return list_head; }
OutputRequestSettings& output_request_settings() { return settings; }

// Clearing the deque ends the life of the requests handed out by append_output_request; references
// to the main and debug requests stay valid.
void link_builtin_output_requests() {
  main_request = OutputRequest{};
  debug_request = OutputRequest{};
  added_requests.clear();
  settings = OutputRequestSettings{};
  current_format = 0;
  output_name.reset();
  main_request.next = &debug_request;
  list_head = &main_request;
}

OutputRequest& append_output_request() {
  OutputRequest& request = added_requests.emplace_back();
  OutputRequest** link = &list_head;
  while (*link != nullptr) link = &(*link)->next;
  *link = &request;
  return request;
}

// A format already chosen wins. Otherwise the debug request loses its code as well, which makes
// rebuild_list leave it out.
void take_processor_default_format(std::int32_t format_code) {
  if (main_request.format_code != 0) return;
  // A processor whose own format this build does not write gets none, so
  // the run asks for one (error 58) instead of failing in the Dumper.
  if (format_capabilities(format_code) == nullptr) return;
  const FormatNameRow* row = format_row_by_code(format_code);
  main_request.format_code = format_code;
  main_request.extension.reset();
  if (row != nullptr && row->extension != nullptr) main_request.extension = row->extension;
  debug_request.format_code = 0;
  debug_request.extension.reset();
}

void apply_format_defaults() {
  if (debug_output_flag != 0) {
    main_request.format_code = settings.debug_format_code;
    const std::string suffix = selected_family_suffix();
    // A family suffix of "51" would give the extension "d51".
    main_request.extension = suffix.empty() ? std::string("dbg") : "d" + suffix;
    debug_request.format_code = 0;
    debug_request.extension.reset();
    debug_request.next = nullptr;
  } else if (settings.format_set_twice && settings.format_row >= 0) {
    diag_text_arg(3, kFormatNameTable[settings.format_row].name);
    report_warning(32);
  }
  if (main_request.format_code == 0 && debug_request.format_code == 0) report_error(58);
}

// The order matters: rebuilding drops the requests that do not count, sorting needs the final set,
// and the RX marker goes in last because its place depends on its neighbour. Another rebuild would
// relink the marker in deque order.
void finish_output_requests() {
  for (OutputRequest* r = list_head; r != nullptr; r = r->next) finish_request(*r);
  rebuild_list();
  sort_list();
  if (selected_cpu_row() == kCpuRowRx) apply_rx_rules();
}

void note_address_translation_in_use() { settings.address_translation = true; }

void set_current_output_format(std::int32_t format_code) { current_format = format_code; }

CheckedInt64 format_address_limit() {
  const FormatCapabilityRow* row = format_capabilities(current_format);
  return CheckedInt64::FromUnsigned32(row != nullptr ? row->address_limit : 0);
}

void remove_output_requests_of_format(std::int32_t format_code) {
  // link stays put after a removal, so neighbouring matches go too, and a match at the head
  // updates list_head. Only the links change; the request objects stay in place.
  OutputRequest** link = &list_head;
  while (*link != nullptr) {
    if ((*link)->format_code == format_code) {
      *link = (*link)->next;
    } else {
      link = &(*link)->next;
    }
  }
}

void apply_rx_byte_order(std::uint8_t address_type) {
  settings.bi_endian_code = (address_type & 1) == 0;
  if (!settings.bi_endian_code) remove_output_requests_of_format(kNoFileFormat);
}

bool bi_endian_code_output() { return settings.bi_endian_code; }

// The first call fixes the name: file names set later have no effect until
// link_builtin_output_requests resets it. "out/prog.hex" becomes "out/prog", and "a.b.c" loses
// only ".c".
const std::string& default_output_name() {
  if (output_name) return *output_name;
  std::string name = settings.default_name;
  for (const OutputRequest* r = list_head; r != nullptr; r = r->next) {
    if (r->file_name) {
      name = *r->file_name;
      break;
    }
  }
  const boost::filesystem::path path(name);
  output_name = (path.parent_path() / path.stem()).string();
  return *output_name;
}

bool debug_output_requested() { return debug_output_flag != 0; }
char debug_output_character() { return settings.debug_character; }

}  // namespace linker
