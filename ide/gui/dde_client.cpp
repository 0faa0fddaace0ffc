#include "ide/gui/dde_client.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {
DWORD instance = 0;
std::vector<GwDdeClient*>* clients = nullptr;
}  // namespace

HDDEDATA DdeCallback(UINT type, UINT, HCONV conversation, HSZ, HSZ, HDDEDATA, std::uintptr_t, std::uintptr_t) {
  if (type == XTYP_DISCONNECT && clients != nullptr)
    for (GwDdeClient* client : *clients)
      if (client->conversation_ == conversation) client->conversation_ = nullptr;
  return nullptr;
}

GwDdeClient::GwDdeClient(const char* service, const char* topic) : service_(service), topic_(topic) {
  if (instance == 0 && DdeInitializeA(&instance, DdeCallback, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR)
    instance = 0;
  if (clients == nullptr) clients = new std::vector<GwDdeClient*>;
  clients->push_back(this);
}

GwDdeClient::~GwDdeClient() {
  std::erase(*clients, this);
  if (conversation_ != nullptr) DdeDisconnect(conversation_);
  if (service_handle_ != nullptr) DdeFreeStringHandle(instance, service_handle_);
  if (topic_handle_ != nullptr) DdeFreeStringHandle(instance, topic_handle_);
  if (clients->empty()) {
    if (instance != 0) DdeUninitialize(instance);
    instance = 0;
    delete clients;
    clients = nullptr;
  }
}

BOOL GwDdeClient::Connect() {
  if (service_handle_ == nullptr) service_handle_ = DdeCreateStringHandleA(instance, service_, CP_WINANSI);
  if (topic_handle_ == nullptr) topic_handle_ = DdeCreateStringHandleA(instance, topic_, CP_WINANSI);
  conversation_ = DdeConnect(instance, service_handle_, topic_handle_, nullptr);
  return conversation_ != nullptr;
}

BOOL GwDdeClient::Execute(const char* command, DWORD timeout) {
  if (conversation_ == nullptr && !Connect()) return FALSE;
  std::size_t length = std::strlen(command) + 1;
  auto buffer = std::make_unique<unsigned char[]>(length);
  std::memcpy(buffer.get(), command, length);
  HDDEDATA result = DdeClientTransaction(buffer.get(), static_cast<DWORD>(length), conversation_, nullptr, 0,
                                         XTYP_EXECUTE, timeout, nullptr);
  return result != nullptr;
}
