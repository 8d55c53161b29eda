// The server side of the DDE management library: raw DDE messages become transactions for one callback.

#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace qv {

// How long a server waits for a client to take a sent message: one that has stopped must not stop the server.
constexpr std::chrono::seconds kClientPatience{2};

enum class DdeTransactionType : std::uint8_t {
    Connect,
    WildConnect,  // The client left the service or the topic open.
    ConnectConfirm,
    Disconnect,
    Request,
    AdviseStart,
    AdviseStop,
    Poke,
    Execute,
};

struct DdeTransaction {
    DdeTransactionType type{};
    WindowHandle client{};
    std::string topic{};
    std::string item{};
    std::uint16_t format = 0;
};

struct DdeAnswer {
    bool accepted = false;
    std::string text{};                 // The data for a request.
    std::vector<std::string> topics{};  // The topics that a wild connect is offered.
};

using DdeCallbackFunction = std::function<DdeAnswer(const DdeTransaction&)>;

// Offers a service for as long as it lives, and ends its conversations when it goes.
class DdeService {
public:
    DdeService(std::string name, DdeCallbackFunction callback);

private:
    LResult OnListenerMessage(const Message& message);
    void OnInitiate(const Message& message);
    void OpenConversation(WindowHandle client, const std::string& topic);
    LResult OnConversationMessage(const Message& message, DdeTransaction transaction);
    void Answer(const Message& message, DdeTransaction transaction);

    std::string name_;
    DdeCallbackFunction callback_;
    OwnedWindow listener_;  // Owns one window for each conversation.
};

}  // namespace qv
