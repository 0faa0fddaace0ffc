// The run-time-library routines whose calls carry inline parameter bytes,
// with the inline code the disassembler reads (positive: that many bytes;
// negative: a switch table). The addresses are those of the loaded program;
// all ones means the program does not define the routine.
#pragma once

#include <array>
#include <cstdint>

namespace rimz80 {

struct LibraryRoutine {
  int8_t inline_code;
  const char* name;
};

inline constexpr LibraryRoutine kLibraryRoutines[] = {
    {2, "?ENT_AUTO_L09"},      {2, "?ENT_AUTO_DIRECT_L09"}, {2, "?BF_C_MULASG_L10"},
    {2, "?BF_UC_MODASG_L10"},  {2, "?BF_UC_DIVASG_L10"},    {2, "?BF_SC_MODASG_L10"},
    {2, "?BF_SC_DIVASG_L10"},  {2, "?BF_C_ANDASG_L10"},     {2, "?BF_C_ORASG_L10"},
    {2, "?BF_C_XORASG_L10"},   {2, "?BF_UC_RSHASG_L10"},    {2, "?BF_SC_RSHASG_L10"},
    {2, "?BF_C_LSHASG_L10"},   {2, "?ENT01_L11"},           {3, "?BF_S_SUBASG_L10"},
    {3, "?BF_S_ADDASG_L10"},   {3, "?BF_S_MULASG_L10"},     {3, "?BF_US_MODASG_L10"},
    {3, "?BF_US_DIVASG_L10"},  {3, "?BF_SS_MODASG_L10"},    {3, "?BF_SS_DIVASG_L10"},
    {3, "?BF_S_ANDASG_L10"},   {3, "?BF_S_ORASG_L10"},      {3, "?BF_S_XORASG_L10"},
    {3, "?BF_US_RSHASG_L10"},  {3, "?BF_SS_RSHASG_L10"},    {3, "?BF_S_LSHASG_L10"},
    {3, "?BF_S_POST_INC_L10"}, {3, "?BF_S_POST_DEC_L10"},   {3, "?BF_S_PRE_INC_L10"},
    {3, "?BF_S_PRE_DEC_L10"},  {3, "?BF_S_NEGASG_L10"},     {3, "?LOAD_BITS_L04"},
    {3, "?STORE_C_BITS_L04"},  {3, "?STORE_E_BITS_L04"},    {3, "?ENT11_L11"},
    {1, "?ENT10_L11"},         {-2, "?C_S_SWITCH_L06"},     {-3, "?S_S_SWITCH_L06"},
    {-4, "?L_S_SWITCH_L06"},   {-5, "?C_V_SWITCH_L06"},     {-6, "?S_V_SWITCH_L06"},
    {-7, "?L_V_SWITCH_L06"},   {-1, "?SI_SWITCH_L05"},      {-1, "?SL_SWITCH_L05"},
    {-1, "?VC_SWITCH_L05"},    {-1, "?VI_SWITCH_L05"},      {-1, "?VL_SWITCH_L05"},
};

constexpr int kLibraryRoutineCount = sizeof kLibraryRoutines / sizeof kLibraryRoutines[0];
static_assert(kLibraryRoutineCount == 48);

struct LibraryRoutineTable {
  std::array<uint32_t, kLibraryRoutineCount> address;
  LibraryRoutineTable() { address.fill(0xFFFFFFFF); }
};

}  // namespace rimz80
