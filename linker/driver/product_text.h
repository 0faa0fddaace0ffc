// The product's own texts, in one place: the sign-on and the list file
// print the same lines.
#pragma once

namespace linker {

inline constexpr char kProductLine[] = "TOVIK Universal Linker V5.0.0.2/W32";
inline constexpr char kNoticeLine[] = "Copyright (C) Vyr Systems. All rights reserved.";
inline constexpr char kVersionLine[] = "VYR TOVIK version: 5.0.0.2";

}  // namespace linker
