// The document node kinds this library provides, registered into a type table in one call, so
// that the player, the tools and the tests load the same kinds. Each kind that lands here is
// added to registerOrvelNodeKinds.
#pragma once

namespace krx {
namespace scene {

class COrvelTypeTable;

// Registers every document node kind of this library into table (again harmlessly).
void registerOrvelNodeKinds(COrvelTypeTable& table);

} // namespace scene
} // namespace krx
