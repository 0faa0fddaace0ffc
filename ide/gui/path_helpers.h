// Helpers on Windows path texts. The backslash is the separator the option
// texts use; '/' is taken as one too, as everywhere in the tool chain. A
// path is absolute when it holds ":\" at index 1 (a drive), starts with two
// separators (a UNC name) or, as on the host, with '/'. Apart from the three
// file-system functions at the end, nothing here touches the disk.
//
// PathDirectory, and CombinePaths through it, throw the plain text
// kInvalidPath (a const char*) for a path they cannot climb.
#pragma once

#include <cstdint>

#include "platform/mfc_lite.h"

inline constexpr const char* kInvalidPath = "invalid path";

// The part after the last separator; the whole path when it has none.
CString PathFileName(const CString& path);
// The extension of the file-name part, with its dot; empty without a dot.
CString PathExtension(const CString& path);
// The path without an extension of at most three characters after the last
// dot; any other path unchanged.
CString PathWithoutExtension(const CString& path);
// The part before the last separator, with one backslash added when it ends
// with ':' or a separator (D:\file gives D:\). Throws kInvalidPath for a path
// without a separator or ending with one.
CString PathDirectory(const CString& path);
// The relative path on top of the base: an absolute relative path stands
// alone; each leading "..\" climbs one component of the base.
CString CombinePaths(const CString& base, const CString& relative);

// Creates the directory and its missing parents; true when it exists after.
bool EnsureDirectory(const CString& path);
// Appends CombinePaths(directory, name) for every entry of the directory
// whose name matches the pattern ("*" and "?" as on Windows, "*.*" any
// name), in byte order of the names; returns the number appended, which
// stops at 65,535.
std::uint16_t FindFiles(const CString& pattern, const CString& directory, CStringList& found);
// FindFiles in the directory and in every subdirectory below it; symbolic
// links to directories are not followed.
std::uint16_t FindFilesRecursive(const CString& pattern, const CString& directory, CStringList& found);
