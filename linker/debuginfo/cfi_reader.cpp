/*
 * Decodes call-frame sub-records, choosing the decoder by the first byte of each payload. Names
 * and common records fill two tables indexed by the number each record carries, and give back
 * null. Frame-data records look up their common by number and give back an object whose
 * instructions are still raw bytes. Order matters: a names block must be in the table before a
 * common that uses it, and a common before the extended commons and frame data that refer to it.
 * build_call_frame_info later runs the raw bytes, with the names block and alignment factors of
 * that common.
 */
#include "linker/debuginfo/cfi_reader.h"

#include <set>
#include <string>

#include "linker/debuginfo/byte_reader.h"
#include "linker/debuginfo/cfi_block_store.h"
#include "linker/debuginfo/cfi_rule_state.h"
#include "linker/driver/byte_stream.h"
#include "linker/driver/internal_error.h"
#include "linker/input/index_translators.h"
#include "linker/input/plain_names.h"
#include "linker/input/segment_types.h"
#include "linker/placement/block_collection.h"

namespace linker {

namespace {

// Tables grow to the highest number read; a number past this is no
// table a producer writes.
constexpr std::uint32_t kMaxBlockNumber = 65535;
// Parent chains (and COMMON base chains) of real producers are short; a
// longer one is corrupt input, not something to recurse through.
constexpr std::uint32_t kMaxChainDepth = 64;

[[noreturn]] void malformed(const ByteReader& in) { in.Fail(); }

// LEB128 fields accept 64 bits and keep the low 32.
std::uint32_t uleb(ByteReader& in) { return static_cast<std::uint32_t>(in.Uleb()); }
// The cast goes through unsigned so that only the low 32 bits count: a 64-bit -8 becomes
// 0xFFFFFFF8 and then -8 again.
std::int32_t sleb(ByteReader& in) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(in.Sleb()));
}

// One length byte comes first, so a string has at most 255 characters and needs no terminator. The
// length is checked against what remains before the characters are copied.
std::string counted_string(ByteReader& in) {
  const std::uint8_t length = in.Byte();
  if (in.Remaining() < length) malformed(in);
  const auto* data = reinterpret_cast<const char*>(in.Bytes().data() + in.Offset());
  in.Seek(in.Offset() + length);
  return std::string(data, length);
}

std::int32_t memory_kind(ByteReader& in) { return segment_type_index_from_code(in.Byte()); }

// Counts the block itself as well as its parents: null gives 0, a block without a parent gives 1.
std::uint32_t chain_depth(const CfiNamesBlock* block) {
  std::uint32_t depth = 0;
  for (; block != nullptr; block = block->Parent()) ++depth;
  return depth;
}

std::uint32_t chain_depth(const CfiCommon* common) {
  std::uint32_t depth = 0;
  for (; common != nullptr; common = common->Base()) ++depth;
  return depth;
}

// Growing leaves null entries in the gaps: number 5 in an empty table gives six entries, of which
// 0 to 4 are null. A number that is already taken has its entry replaced. The callers' numbers
// come from Number(), whose limit keeps number + 1 from wrapping.
template <class T>
void store_at(std::vector<RcPtr<const T>>& table, std::uint32_t number, RcPtr<const T> value) {
  if (number >= table.size()) table.resize(number + 1);
  table[number] = std::move(value);
}

// kReadOver only moves the cursor, and kAddAll adds every kind of frame. kAddMemoryOnly serves
// blocks that have a parent: stack and named frames are consumed there but not added.
enum class FrameMode { kReadOver, kAddAll, kAddMemoryOnly };

}  // namespace

// The tables live as long as the reader, so a payload can refer to blocks that earlier payloads
// defined.
class OgVordaCfi::Impl {
 public:
  explicit Impl(CfiBlockStore* blocks) : blocks_(blocks) {}

  std::unique_ptr<CfiFrameData> SubRecord(std::span<const std::uint8_t> payload);
  // Null stands for a number past the end and for a gap in the table alike. The pointer is
  // borrowed from the table's reference.
  const CfiNamesBlock* Names(std::uint32_t number) const {
    return number < names_.size() ? names_[number].get() : nullptr;
  }

 private:
  // The rules are built against this names block, so the two are handed on together.
  struct Initial {
    RcPtr<const CfiNamesBlock> names;
    OgCallFrameInfoData rules;
  };

  void ReadFrames(ByteReader& in, FrameMode mode, CfiNamesBlock& block);
  void NamesFirstForm(ByteReader& in);
  void NamesSecondForm(ByteReader& in);
  void CommonRecord(ByteReader& in);
  void ExtendedCommon(ByteReader& in);
  Initial ReadInitial(ByteReader& in, std::uint32_t code_alignment, std::int32_t data_alignment,
                      bool defaults, std::uint32_t default_start);
  std::unique_ptr<CfiFrameData> ReadData(ByteReader& in, bool extended);
  // The limit is applied before the number can size a table: 65535 passes, 65536 is refused. The
  // error gives the offset where the number began, not where the cursor stands after it.
  std::uint32_t Number(ByteReader& in) {
    const std::size_t start = in.Offset();
    const std::uint32_t number = uleb(in);
    if (number > kMaxBlockNumber) report_malformed(MalformedRecord::kCallFrameInfo, start);
    return number;
  }
  const CfiCommonRef& CommonOrFail(std::uint32_t number) const;
  void StoreNames(std::uint32_t number, RcPtr<const CfiNamesBlock> block);
  void StoreCommon(std::uint32_t number, CfiCommonRef common);

  // Not owned. When null, blocks go into the tables as read, without being shared.
  CfiBlockStore* blocks_;
  std::vector<RcPtr<const CfiNamesBlock>> names_;
  std::vector<CfiCommonRef> commons_;
};

OgVordaCfi::OgVordaCfi(CfiBlockStore* blocks) : impl_(std::make_unique<Impl>(blocks)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
OgVordaCfi::~OgVordaCfi() = default;

std::unique_ptr<OgVordaCfi> new_cfi_reader_state(CfiBlockStore* blocks) {
  return std::make_unique<OgVordaCfi>(blocks);
}

// Every mode must consume the same fields, since the names decoders may run this twice over the
// same bytes and rely on the cursor to find what follows. Only the effect on the block differs.
void OgVordaCfi::Impl::ReadFrames(ByteReader& in, FrameMode mode, CfiNamesBlock& block) {
  const std::uint32_t count = in.Count();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t kind = uleb(in);
    switch (kind) {
      case CfiFrame::kStackFrame: {
        const std::size_t start = in.Offset();
        const std::uint32_t index = uleb(in);
        const std::int32_t memory = memory_kind(in);
        // The test comes after both fields are read, so the cursor is right in every mode. The
        // index is not looked up on the first pass, because the resources it refers to have not
        // been added yet.
        if (mode != FrameMode::kAddAll) break;
        const CfiResource* pointer = block.Resource(index);
        if (pointer == nullptr) report_malformed(MalformedRecord::kCallFrameInfo, start);
        block.AddStackFrame(*pointer, memory);
        break;
      }
      case CfiFrame::kNamedFrame: {
        std::string name = counted_string(in);
        if (mode == FrameMode::kAddAll) block.AddNamedFrame(std::move(name));
        break;
      }
      case CfiFrame::kMemoryFrame: {
        const std::int32_t memory = memory_kind(in);
        if (mode != FrameMode::kReadOver) block.AddMemoryFrame(memory);
        break;
      }
      // How many bytes an unknown kind takes cannot be told, so nothing after it could be read.
      default:
        internal_error_diag(
            ("OgVordaCfi:ReadFrames - Unknown frame kind: " + std::to_string(kind)).c_str());
    }
  }
}

void OgVordaCfi::Impl::StoreNames(std::uint32_t number, RcPtr<const CfiNamesBlock> block) {
  // The table keeps the reference that Intern returns, not the one just built; this is what lets
  // equal blocks be shared.
  if (blocks_ != nullptr) block = blocks_->Intern(std::move(block));
  store_at(names_, number, std::move(block));
}

void OgVordaCfi::Impl::StoreCommon(std::uint32_t number, CfiCommonRef common) {
  if (blocks_ != nullptr) common = blocks_->Intern(std::move(common));
  store_at(commons_, number, std::move(common));
}

// The frames come first but name resources by index: the resources are
// read first, then the frames again.
void OgVordaCfi::Impl::NamesFirstForm(ByteReader& in) {
  const std::uint32_t number = Number(in);
  RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create();
  const std::size_t frames = in.Offset();
  // Frame entries vary in length, so they have to be walked once just to find where the resources
  // begin.
  ReadFrames(in, FrameMode::kReadOver, *block);
  const std::uint32_t count = in.Count();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name = counted_string(in);
    const auto tag = static_cast<std::uint8_t>(uleb(in));
    block->AddNamedResource(std::move(name), tag, false);
  }
  // The second pass leaves the cursor after the frames; this offset puts it back behind the
  // resources.
  const std::size_t end = in.Offset();
  in.Seek(frames);
  ReadFrames(in, FrameMode::kAddAll, *block);
  in.Seek(end);
  StoreNames(number, std::move(block));
}

// After the number, version, parent field and default tag come two different bodies. Without a
// parent, the record holds frames, named resources and groups of parts. With one, it holds frames
// and resources that are given as offsets within a frame and have no name.
void OgVordaCfi::Impl::NamesSecondForm(ByteReader& in) {
  const std::uint32_t number = Number(in);
  const std::uint32_t version = uleb(in);
  if (version != 1)
    internal_error_f("OgVordaCfi - Unknown CFI Names record version: %lu",
                     static_cast<unsigned long>(version));
  const std::size_t parent_start = in.Offset();
  // The field is the parent's number plus one, which leaves 0 free to mean no parent: 1 refers to
  // block 0.
  const std::uint32_t parent_field = uleb(in);
  const std::uint32_t default_tag = uleb(in);
  if (parent_field == 0) {
    RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create();
    const std::size_t frames = in.Offset();
    ReadFrames(in, FrameMode::kReadOver, *block);
    const std::uint32_t count = in.Count();
    const std::size_t bits = in.Offset();
    // The bit map has one bit per resource, rounded up to whole bytes: 10 resources take 2 bytes.
    // It is skipped here and consulted by offset as each resource is read.
    in.Seek(bits + (count + 7) / 8);
    // These indexes come before the resources they mark, so they are collected first. Repeats
    // collapse, and an index of count or more marks nothing.
    std::set<std::uint32_t> flagged;
    const std::uint32_t flagged_count = in.Count();
    for (std::uint32_t i = 0; i < flagged_count; ++i) flagged.insert(uleb(in));
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string name = counted_string(in);
      // Bits are taken from the high end of each byte: resource 0 is bit 7 of the first byte, and
      // resource 10 is byte 1 shifted right by 5.
      const bool is_default = (in.Bytes()[bits + i / 8] >> (7 - i % 8)) & 1;
      // A resource whose bit is set has no tag of its own in the record; reading one anyway would
      // put every later field out of step.
      const std::uint32_t tag = is_default ? default_tag : uleb(in);
      block->AddNamedResource(std::move(name), static_cast<std::uint8_t>(tag),
                              flagged.count(i) != 0);
    }
    // The groups start right after the resources, so this offset must be kept while the frames are
    // read a second time.
    const std::size_t parts = in.Offset();
    in.Seek(frames);
    ReadFrames(in, FrameMode::kAddAll, *block);
    in.Seek(parts);
    // A group count of zero ends the list. Each group gives its count, the index of the whole,
    // then the parts: 2, 4, 5, 6 makes resources 5 and 6 parts of resource 4.
    for (std::uint32_t group = in.Count(); group != 0; group = in.Count()) {
      const std::size_t start = in.Offset();
      const CfiResource* whole = block->Resource(uleb(in));
      if (whole == nullptr) report_malformed(MalformedRecord::kCallFrameInfo, start);
      for (std::uint32_t i = 0; i < group; ++i) {
        const std::size_t at = in.Offset();
        const CfiResource* part = block->Resource(uleb(in));
        if (part == nullptr) report_malformed(MalformedRecord::kCallFrameInfo, at);
        block->AddPart(*whole, *part);
      }
    }
    StoreNames(number, std::move(block));
    return;
  }
  if (parent_field - 1 >= names_.size() && parent_field - 1 > kMaxBlockNumber)
    report_malformed(MalformedRecord::kCallFrameInfo, parent_start);
  // An index of parent_field - 1 needs exactly parent_field entries: field 8 refers to block 7 and
  // needs a size of 8.
  if (parent_field - 1 >= names_.size()) names_.resize(parent_field);
  const RcPtr<const CfiNamesBlock> parent = names_[parent_field - 1];
  // The new block adds one to the parent's depth, so a parent of depth 63 is the deepest accepted
  // and a chain holds at most 64 blocks.
  if (chain_depth(parent.get()) >= kMaxChainDepth)
    report_malformed(MalformedRecord::kCallFrameInfo, parent_start);
  RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create(parent);
  ReadFrames(in, FrameMode::kAddMemoryOnly, *block);
  const std::uint32_t count = in.Count();
  const std::size_t bits = in.Offset();
  in.Seek(bits + (count + 7) / 8);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t start = in.Offset();
    const CfiFrame* frame = block->Frame(uleb(in));
    if (frame == nullptr) report_malformed(MalformedRecord::kCallFrameInfo, start);
    // The fields of an entry come in a fixed order: frame index, signed offset, then the tag,
    // which is present only when the entry's bit is clear.
    const std::int32_t offset = sleb(in);
    const bool is_default = (in.Bytes()[bits + i / 8] >> (7 - i % 8)) & 1;
    const std::uint32_t tag = is_default ? default_tag : uleb(in);
    block->AddFrameResource(*frame, offset, static_cast<std::uint8_t>(tag));
  }
  // The block enters the table only once it is complete, so a record that gives its own number as
  // its parent cannot link the block to itself.
  StoreNames(number, std::move(block));
}

// Unlike Names, this stops on an unknown number or a gap instead of giving null. The reference
// points into commons_, which StoreCommon may reallocate, so callers that store afterwards need a
// copy.
const CfiCommonRef& OgVordaCfi::Impl::CommonOrFail(std::uint32_t number) const {
  if (number >= commons_.size() || !commons_[number])
    internal_error_f("No Common block defined for id %lu", static_cast<unsigned long>(number));
  return commons_[number];
}

// Everything after the two leading numbers is taken as instructions, so this uses up the payload
// and callers must read their own fields first.
OgVordaCfi::Impl::Initial OgVordaCfi::Impl::ReadInitial(ByteReader& in,
                                                        std::uint32_t code_alignment,
                                                        std::int32_t data_alignment,
                                                        bool defaults,
                                                        std::uint32_t default_start) {
  const std::uint32_t flags = uleb(in);
  const std::uint32_t names_number = uleb(in);
  const CfiNamesBlock* found = Names(names_number);
  if (found == nullptr)
    internal_error_f("No NAMES block defined for id %lu", static_cast<unsigned long>(names_number));
  // A counted reference of its own, since the rules built below depend on the block and leave this
  // method together with it.
  RcPtr<const CfiNamesBlock> names = names_[names_number];
  CfiFrameData data;
  data.instructions.assign(in.Bytes().begin() + static_cast<std::ptrdiff_t>(in.Offset()),
                           in.Bytes().end());
  in.Seek(in.Bytes().size());
  OgCallFrameInfoData rules(names);
  interpret_cfi_instructions(data, rules, names, code_alignment, data_alignment);
  // Resources that the instructions left without a rule get an explicit one, from default_start
  // on. An extended common passes its base's resource total: with 20 in the base, resources 0 to
  // 19 are left alone.
  if (defaults) {
    OgCfiRowData state(names);
    // Replaying the recorded rules gives the rule in force at the end for each resource, which the
    // loop then tests.
    replay_all(rules, state);
    for (std::uint32_t i = default_start; i < names->TotalResources(); ++i) {
      if (state.Resource(i).kind != ResourceRule::kNotSet) continue;
      // Bit 1 of the flags picks the default: set gives "same value", clear gives the rule that
      // RegRuleKind2 stands for, kUndefined in a row.
      if ((flags & 2) != 0) {
        rules.SameValue(*names->Resource(i));
      } else {
        rules.RegRuleKind2(*names->Resource(i));
      }
    }
  }
  // Bit 0 replaces everything gathered so far with a lone FlagOff. It has to come after the
  // defaults, or they would be added to the emptied rules.
  if ((flags & 1) != 0) {
    rules = OgCallFrameInfoData(names);
    rules.FlagOff();
  }
  return Initial{std::move(names), std::move(rules)};
}

void OgVordaCfi::Impl::CommonRecord(ByteReader& in) {
  const std::uint32_t number = Number(in);
  if (in.Byte() != 1) internal_error_f("Unsupported call frame info common version");
  const std::string augmentation = counted_string(in);
  bool defaults = false;
  // The augmentation decides only whether unset resources get default rules; the fields that
  // follow are the same for both strings.
  if (augmentation == "VYR 2") {
    defaults = true;
  } else if (augmentation != "VYR 1") {
    internal_error_f("Unsupported call frame info common augmentation");
  }
  const std::uint32_t code_alignment = uleb(in);
  const std::int32_t data_alignment = sleb(in);
  // The index can be resolved only once ReadInitial has found the names block, so its offset is
  // kept for the error report.
  const std::size_t return_start = in.Offset();
  const std::uint32_t return_index = uleb(in);
  const std::int32_t memory = memory_kind(in);
  Initial initial = ReadInitial(in, code_alignment, data_alignment, defaults, 0);
  const CfiResource* return_address = initial.names->Resource(return_index);
  if (return_address == nullptr) report_malformed(MalformedRecord::kCallFrameInfo, return_start);
  StoreCommon(number, CfiCommon::MakeBase(initial.names, code_alignment, data_alignment,
                                          *return_address, memory, std::move(initial.rules)));
}

void OgVordaCfi::Impl::ExtendedCommon(ByteReader& in) {
  const std::uint32_t number = Number(in);
  const std::size_t base_start = in.Offset();
  // Held by value because StoreCommon below can grow the table and move its entries.
  const CfiCommonRef base = CommonOrFail(uleb(in));
  if (chain_depth(base.get()) >= kMaxChainDepth)
    report_malformed(MalformedRecord::kCallFrameInfo, base_start);
  // The record has no alignment factors of its own; the base's apply. Defaults are always on, but
  // only for resources beyond those of the base.
  Initial initial = ReadInitial(in, base->CodeAlignment(), base->DataAlignment(), true,
                                base->Names().TotalResources());
  StoreCommon(number, CfiCommon::MakeExtended(base, initial.names, std::move(initial.rules)));
}

// The short form has no kind field and so leaves whole false and labels empty, just as kind 1
// does. The instructions are not looked at here, so errors in them show up only when they are run.
std::unique_ptr<CfiFrameData> OgVordaCfi::Impl::ReadData(ByteReader& in, bool extended) {
  auto data = std::make_unique<CfiFrameData>();
  data->common = CommonOrFail(uleb(in));
  data->code_size = uleb(in);
  data->function = uleb(in);
  if (extended) {
    const std::uint32_t kind = uleb(in);
    switch (kind) {
      case 1:
        break;
      case 2:
        data->whole = true;
        break;
      case 3: {
        const std::uint32_t count = in.Count();
        data->labels.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
          // Only the low four bits of the byte are used, and they end up below the index: kind 3
          // with index 5 gives (5 << 4) | 3 = 83.
          const std::uint32_t label_kind = in.Byte() & 0x0F;
          const std::uint32_t index = uleb(in);
          const std::uint32_t second = uleb(in);
          data->labels.push_back(VoLabel{(index << 4) | label_kind, second});
        }
        break;
      }
      default:
        internal_error_diag(
            ("OgVordaCfi::Impl::ReadData - unknown data kind: " + std::to_string(kind)).c_str());
    }
  }
  // Copied because the payload belongs to the caller; the buffer in read_cfi_record is gone once
  // that function returns.
  data->instructions.assign(in.Bytes().begin() + static_cast<std::ptrdiff_t>(in.Offset()),
                            in.Bytes().end());
  return data;
}

std::unique_ptr<CfiFrameData> OgVordaCfi::Impl::SubRecord(std::span<const std::uint8_t> payload) {
  ByteReader in(payload, MalformedRecord::kCallFrameInfo);
  const std::uint8_t sub_tag = in.Byte();
  switch (sub_tag) {
    case 1: NamesFirstForm(in); return nullptr;
    case 5: NamesSecondForm(in); return nullptr;
    case 2: CommonRecord(in); return nullptr;
    case 7: ExtendedCommon(in); return nullptr;
    case 3: return ReadData(in, false);
    case 6: return ReadData(in, true);
    default:
      internal_error_f("Unknown cfi sub tag: %d", sub_tag);
  }
}

std::unique_ptr<CfiFrameData> read_cfi_sub_tag(OgVordaCfi& reader,
                                               std::span<const std::uint8_t> payload) {
  return reader.impl().SubRecord(payload);
}

// End of file is tested once before the length sizes the buffer and again after the bytes are
// read, so a cut-off record is never decoded.
std::unique_ptr<CfiFrameData> read_cfi_record(stream_M02& stream, OgVordaCfi& reader) {
  const std::uint32_t length = stream_read_varint(stream);
  if (stream.end_of_file) report_malformed(MalformedRecord::kCallFrameInfo, 0);
  std::vector<std::uint8_t> payload(length);
  if (length != 0) stream_read_bytes(payload.data(), stream, length);
  if (stream.end_of_file) report_malformed(MalformedRecord::kCallFrameInfo, 0);
  return read_cfi_sub_tag(reader, payload);
}

const CfiNamesBlock* get_cfi_names_block(OgVordaCfi& reader, std::uint32_t number) {
  return reader.impl().Names(number);
}

std::unique_ptr<OgVordaCfi> read_collected_cfi(const BlockCollection& kept, CfiBlockStore* blocks) {
  auto reader = new_cfi_reader_state(blocks);
  std::size_t start = 0;
  for (const std::uint32_t length : kept.block_lengths) {
    // start never exceeds the size, as each length was checked before being added, so the
    // subtraction cannot wrap. With 10 bytes and lengths 6 and 5, the second fails because 5 > 4.
    if (length > kept.bytes.size() - start) report_malformed(MalformedRecord::kCallFrameInfo, 0);
    // The result is dropped, as only the effect on the reader's tables is wanted.
    read_cfi_sub_tag(*reader, std::span<const std::uint8_t>(kept.bytes.data() + start, length));
    start += length;
  }
  return reader;
}

std::unique_ptr<OgCallFrameInfo> build_call_frame_info(CfiFrameData& data,
                                                       VoFromSymbolIndex& symbols) {
  CfiFunctionReference function;
  // The field is the index plus one, and 0 leaves the reference empty. The name is filled in only
  // when the index has no symbol.
  if (data.function != 0) {
    function.symbol = symbols.SymbolIndex(data.function - 1);
    if (function.symbol == nullptr)
      function.name = plain_name_text(symbols.FunctionName(data.function - 1));
  }
  auto frame = std::make_unique<OgCallFrameInfo>(data.common, data.code_size, std::move(function));
  interpret_cfi_instructions(data, *frame, data.common->NamesRef(), data.common->CodeAlignment(),
                             data.common->DataAlignment());
  // Whole and labels exclude each other; frame data with neither still sets an empty label list.
  if (data.whole) {
    frame->SetWhole(true);
  } else {
    frame->SetLabels(data.labels);
  }
  return frame;
}

}  // namespace linker
