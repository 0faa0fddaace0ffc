// One section of a profile (INI) file, and the texts that typed settings are
// stored as under its keys.
#pragma once

#include "platform/fake_window.h"

class GwProfileSection {
 public:
  GwProfileSection(const char* section, const char* file) : section_(section), file_(file) {}

  // FALSE when the key is absent or its value empty; the output then stays.
  BOOL ReadEntry(const char* key, CString& value, int max_length = 512) const;
  BOOL WriteEntry(const char* key, const char* value) const;
  BOOL DeleteSection() const;
  BOOL DeleteKey(const char* key) const;

 private:
  CString section_;
  CString file_;
};

// ValueToText returns whether anything was written; TextToValue whether the
// text held a complete value (the output is left alone otherwise).
BOOL ValueToText(int value, CString& text);
BOOL ValueToText(unsigned value, CString& text);
BOOL ValueToText(short value, CString& text);
BOOL ValueToText(unsigned short value, CString& text);
BOOL ValueToText(long value, CString& text);
BOOL ValueToText(unsigned long value, CString& text);
BOOL ValueToText(const CString& value, CString& text);
// Each string enclosed in grave accents, one after the other. A string that
// holds a grave accent does not survive.
BOOL ValueToText(const CStringList& value, CString& text);
// Height, width, escapement, orientation and weight, the eight byte fields,
// then the face name after the 13th comma. A byte field is one character;
// a zero byte is written #00 and a comma #2C.
BOOL ValueToText(const LOGFONT& value, CString& text);
// Flags, show command, minimised and maximised positions, normal rectangle.
BOOL ValueToText(const WINDOWPLACEMENT& value, CString& text);

BOOL TextToValue(const CString& text, int& value);
BOOL TextToValue(const CString& text, unsigned& value);
BOOL TextToValue(const CString& text, short& value);
BOOL TextToValue(const CString& text, unsigned short& value);
BOOL TextToValue(const CString& text, long& value);
BOOL TextToValue(const CString& text, unsigned long& value);
BOOL TextToValue(const CString& text, CString& value);
BOOL TextToValue(const CString& text, CStringList& value);
// The face name is the rest of the text, cut to 31 characters.
BOOL TextToValue(const CString& text, LOGFONT& value);
// The record's length becomes 44 when all ten fields were read.
BOOL TextToValue(const CString& text, WINDOWPLACEMENT& value);
