#pragma once

#include <string>

namespace wintermoss::core {

// An action object: a label to show and an action to run.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual std::string getLabel() const = 0;
    virtual void execute() = 0;
};

}  // namespace wintermoss::core
