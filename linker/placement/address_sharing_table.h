// The program's address-sharing declarations ("-U"): ranges that are the
// same storage seen under two addresses.
#pragma once

namespace linker {

class AddressSharingTable {
 public:
  AddressSharingTable() = default;
  AddressSharingTable(const AddressSharingTable&) = delete;
  AddressSharingTable& operator=(const AddressSharingTable&) = delete;

  // Called once after all options are read: builds the interval index.
  void Finish();
};

AddressSharingTable* create_address_sharing_table();

}  // namespace linker
