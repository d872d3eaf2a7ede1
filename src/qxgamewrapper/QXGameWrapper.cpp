#include "qxgamewrapper/QXGameWrapper.h"

#include "platform/runtime/Dynamic.h"
#include "qxgamewrapper/AppContext.h"

namespace qxgamewrapper {

QXGameWrapper* QXGameWrapper::instance = nullptr;
std::shared_ptr<AppContext> QXGameWrapper::ctx;
SDL_Rect QXGameWrapper::originalScreenRect{0, 0, 0, 0};

QXGameWrapper::QXGameWrapper() { instance = this; }

QXGameWrapper::~QXGameWrapper() {
    if (instance == this) instance = nullptr;
}

}  // namespace qxgamewrapper
