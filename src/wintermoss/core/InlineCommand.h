#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "wintermoss/core/ICommand.h"

namespace wintermoss::core {

// A command made of a label, a callback and its arguments: `execute` calls
// the callback with the elements of the list as its arguments, in order.
class InlineCommand : public ICommand {
public:
    using Callback = std::function<void(const std::vector<platform::runtime::Value>&)>;
    InlineCommand(std::string label, Callback callback, std::vector<platform::runtime::Value> args = {});

    std::string getLabel() const override { return label_; }
    void execute() override;

private:
    std::string label_;
    Callback callback_;
    std::vector<platform::runtime::Value> args_;
};

}  // namespace wintermoss::core
