/*
 * Passes the stored arguments to the callback on each execute; calling an empty std::function
 * would throw, so it is skipped.
 */
#include "wintermoss/core/InlineCommand.h"

namespace wintermoss::core {

InlineCommand::InlineCommand(std::string label, Callback callback, std::vector<platform::runtime::Value> args)
    : label_(std::move(label)), callback_(std::move(callback)), args_(std::move(args)) {}

void InlineCommand::execute() {
    if (callback_) callback_(args_);
}

}  // namespace wintermoss::core
