#include "ovk/airconnector/Lumora.h"

#include "qxgamewrapper/ServiceInstance.h"

namespace ovk::airconnector {

std::shared_ptr<Lumora> Lumora::getInstance() { return qxgamewrapper::ServiceInstance<Lumora>::get(); }

}  // namespace ovk::airconnector
