// Sends command strings to another program through a DDE conversation; it
// connects on first use and again after the server ends the conversation.
#pragma once

#include "platform/fake_window.h"

class GwDdeClient {
 public:
  GwDdeClient(const char* service, const char* topic);
  GwDdeClient(const GwDdeClient&) = delete;
  GwDdeClient& operator=(const GwDdeClient&) = delete;
  ~GwDdeClient();

  BOOL Connect();
  BOOL IsConnected() const { return conversation_ != nullptr; }
  // Connects first when not connected; TRUE when the server took the command.
  BOOL Execute(const char* command, DWORD timeout);

 private:
  friend HDDEDATA DdeCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, std::uintptr_t, std::uintptr_t);
  HCONV conversation_ = nullptr;
  CString service_;
  CString topic_;
  HSZ service_handle_ = nullptr;
  HSZ topic_handle_ = nullptr;
};
