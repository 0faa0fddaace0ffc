/*
 * Each call steps one static walk object along a module's linked list of locals, filtering as it
 * goes. Absolute locals come back as the original record; relative ones are resolved through their
 * part into the walk's copy. The walk remembers the original record and not the copy, so
 * continuing follows the module's real list.
 */
#include "linker/driver/module_locals.h"

#include "linker/driver/check_options.h"

namespace linker {
namespace {

constexpr std::uint8_t kModuleHasKinds = 0x04;
constexpr std::uint32_t kPartNumberMask = ~kEntryRelativeMark;

std::int32_t no_definition(const entry_record&) { return -1; }

// The walk position and the copy it hands out belong together.
class ModuleLocalWalk {
 public:
  entry_record* Next(module_record* module, bool continue_walk, bool include_suppressed,
                     bool kind_filter);
  void Reset() { *this = ModuleLocalWalk(); }
  LocalDefinitionKind definition_kind = no_definition;

 private:
  bool Kept(const entry_record& local) const {
    const std::int32_t kind = definition_kind(local);
    return kind == 20 || kind == 35 || kind == 43;
  }
  static segment_record* Part(module_record* module, std::uint32_t number);

  entry_record copy_;
  entry_record* last_ = nullptr;
  bool finished_ = false;  // a walk that went on past its end stays there
};

ModuleLocalWalk walk;

// The table is only a shortcut: a number past its end or with a null slot is searched for along
// the module's part list, and null means no part has it.
segment_record* ModuleLocalWalk::Part(module_record* module, std::uint32_t number) {
  if (number < module->part_table.size() && module->part_table[number] != nullptr) {
    return module->part_table[number];
  }
  for (segment_record* part = module->first_part; part != nullptr; part = part->next_in_module) {
    if (part->part_number == number) return part;
  }
  return nullptr;
}

entry_record* ModuleLocalWalk::Next(module_record* module, bool continue_walk,
                                    bool include_suppressed, bool kind_filter) {
  if ((module->content_flags & kModuleHasKinds) == 0) kind_filter = false;
  const bool all_suppressed = all_locals_suppressed();
  if (all_suppressed && !kind_filter) return nullptr;
  // At the end last_ is null, so without this check another continuing call would start again at
  // the first local.
  if (continue_walk && finished_) return nullptr;
  finished_ = false;
  entry_record* local = continue_walk && last_ != nullptr ? last_->next : module->locals;
  for (; local != nullptr; local = local->next) {
    last_ = local;
    if (all_suppressed && !Kept(*local)) continue;
    if ((local->part_and_mark & kEntryRelativeMark) == 0) return local;
    segment_record* part = Part(module, local->part_and_mark & kPartNumberMask);
    if (part == nullptr) continue;
    copy_ = *local;
    copy_.flags &= static_cast<std::uint8_t>(~kLocalSuppressed);
    if ((part->flags_b & kPartSuppressed) != 0) {
      // A local whose type code is 0 is dropped from a suppressed part even when
      // include_suppressed is set.
      if (entry_type(*local).code == 0) continue;
      copy_.flags |= kLocalSuppressed;
    }
    if ((copy_.flags & kLocalSuppressed) != 0 && !include_suppressed) continue;
    // A local at offset 0x20 in a part placed at 0x1000 gets 0x1020 and the part's area.
    copy_.value = AreaAddress(part->address.offset + local->value.offset, part->address.area);
    return &copy_;
  }
  last_ = nullptr;
  finished_ = true;
  return nullptr;
}

}  // namespace

entry_record* next_module_local(module_record* module, bool continue_walk,
                                bool include_suppressed, bool kind_filter) {
  return walk.Next(module, continue_walk, include_suppressed, kind_filter);
}

void set_local_definition_kind(LocalDefinitionKind lookup) {
  walk.definition_kind = lookup != nullptr ? lookup : no_definition;
}

void reset_module_locals() {
  // Reset assigns a fresh walk, which also puts back no_definition, so the installed lookup is
  // carried across.
  const LocalDefinitionKind lookup = walk.definition_kind;
  walk.Reset();
  walk.definition_kind = lookup;
}

}  // namespace linker
