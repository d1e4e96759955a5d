#pragma once

#include <memory>

namespace tf {

class ServicesHud;

/// The services' view of the loaded interface controller.
std::shared_ptr<ServicesHud> MakeGameServicesHud();

}  // namespace tf
