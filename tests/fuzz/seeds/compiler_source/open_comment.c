int /* unterminated
