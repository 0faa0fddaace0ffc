// Clists: the occurrence lists of usage records and a block's defs, kept
// in statement order, with the event arithmetic on them.
#pragma once

#include "compiler/optimizer/model.h"

namespace optimizer {

// The clist cursor that statement motion may set; cut and insert keep it valid.
ClistEntry*& clist_cursor();

enum FindMode { kFindCvm = 1, kFindLast = 3, kFindBefore = 4 };
ClistEntry* find_clist_X05(ClistEntry* list, const CvmRecord* cvm, std::uint32_t stat_no, int mode);
void cut_clist_X05(ClistEntry** head, ClistEntry* entry);
enum InsertMode { kAtHead = 2, kAtEnd = 3, kAfter = 4 };
void insert_clist_X05(ClistEntry** head, ClistEntry* entry, ClistEntry* after, int mode);
void remove_clist_X05(UsageRecord* usage, const CvmRecord* cvm, bool decrement);

ClistEntry* find_real_entry(ClistEntry* list, const CvmRecord* cvm);
// The same in a usage record's list, searched from its end.
ClistEntry* find_real_entry(const UsageRecord* usage, const CvmRecord* cvm);
ClistEntry* next_real_entry(ClistEntry* entry);
ClistEntry* prev_real_entry(ClistEntry* entry);
ClistEntry* last_entry(ClistEntry* list);

// Flag 1: event only, not event2. Flag 2: for a store's list, the block's
// defs entry of the same CVM takes the new events.
void inc_event_in_cvm_list_X05(Block* block, ClistEntry* entry, int flags);
void dec_event_in_cvm_list_X05(Block* block, ClistEntry* entry, int flags);

std::uint16_t get_event(const CvmRecord* operand);
std::uint16_t get_event_sum(const CvmRecord* cvm);

inline UsageRecord* usage_of(const CvmRecord* cvm) { return reinterpret_cast<UsageRecord*>(cvm->info); }

}  // namespace optimizer
