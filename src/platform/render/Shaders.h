#pragma once

#include <string>

namespace tf::gl {

/// Compiles and links a program from vertex and fragment source. Returns 0 and fills `log`
/// on failure. The GL context must be current.
unsigned buildProgram(const char* vertexSource, const char* fragmentSource, std::string* log);

/// The source with `defines` (lines such as "#define SKINNED\n") put after its #version line.
std::string withDefines(const char* source, const char* defines);

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kScreenVertex;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kBlitFragment;

}  // namespace tf::gl
