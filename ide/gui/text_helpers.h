// Search, split, join and replace over strings, for find dialogs and word
// lists.
#pragma once

#include "platform/fake_window.h"

// The index where the pattern matches in the text, or -1. A backward search
// finds the nearest match that ends at or before start. A whole-word match
// has no letter, digit or '_' right before or right after it.
int FindText(const CString& pattern, const CString& text, int start, BOOL match_case, BOOL whole_word,
             BOOL forward);

// Appends the words of the text, split at any of the delimiters; a word that
// opens with the open quote runs to a close quote followed by a delimiter or
// the end, and loses both quotes. FALSE when the last quoted word was left
// open (it is still appended).
BOOL SplitText(const CString& text, CStringList& words, const CString& delimiters, char open_quote,
               char close_quote);

// The words joined with the separator; a word holding any of the specials is
// quoted.
void JoinText(const CStringList& words, CString& text, const CString& specials, char open_quote,
              char close_quote, char separator);

// Replaces every occurrence and returns how many were replaced. After each
// replacement the result is as if the search started again at the beginning
// (it runs in one pass), unless the
// replacement holds the text to find (that would never end): the search then
// goes on after the inserted text. An empty text to find replaces nothing.
int ReplaceText(CString& text, const CString& find, const CString& replacement);
