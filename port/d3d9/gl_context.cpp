/*
 * Makes the port's single OpenGL context on first demand, on a hidden 16x16 helper window, then
 * loads every function named by PORT_GL_FUNCTIONS into PortGl and records the largest texture size
 * and the renderer text. PortGlAvailable makes one attempt and keeps its answer.
 * PortGlMaxTextureSize, PortGlRenderer and PortGlScope all go through it, so any of them may be
 * the call that creates the context. PortGlBuildProgram calls PortGl directly, so the context must
 * already be current.
 */
#include "port/d3d9/gl_context.h"

#include <cstdio>
#include <string>

#include "port/user/window_internal.h"

PortGlApi PortGl;

namespace {

// Recursive because PortGlScope takes this lock in its member initializer and then calls
// PortGlAvailable, which locks it again on the same thread.
std::recursive_mutex gMutex;
// Set before the attempt, so a failed creation is never retried.
bool gTried = false;
bool gAvailable = false;
SDL_Window* gHelperWindow = nullptr;
SDL_GLContext gContext = nullptr;
int gMaxTextureSize = 0;
std::string gRenderer;

bool LoadFunctions() {
  bool all = true;
// A missing function is logged and loading goes on, so one pass reports every missing name.
#define PORT_GL_LOAD(type, name)                                            \
  PortGl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));  \
  if (!PortGl.name) {                                                       \
    std::fprintf(stderr, "port: OpenGL function gl%s is missing\n", #name); \
    all = false;                                                            \
  }
  PORT_GL_FUNCTIONS(PORT_GL_LOAD)
#undef PORT_GL_LOAD
  return all;
}

// The attributes every GL window of the port is made with; windows made OpenGL-capable after
// this share the context's pixel format.
void SetWindowAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool MakeContext() {
  if (!PortEnsureVideo()) return false;
  SetWindowAttributes();
  gHelperWindow = SDL_CreateWindow("port-gl", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!gHelperWindow) return false;
  // Made before any window of the program's: the context's requests are watched as theirs are.
  PortX11WatchConnection(gHelperWindow);
  gContext = SDL_GL_CreateContext(gHelperWindow);
  if (!gContext) {
    SDL_DestroyWindow(gHelperWindow);
    gHelperWindow = nullptr;
    return false;
  }
  // One missing function makes the whole context count as unavailable.
  if (!LoadFunctions()) return false;
  PortGl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &gMaxTextureSize);
  const GLubyte* renderer = PortGl.GetString(GL_RENDERER);
  gRenderer = renderer ? reinterpret_cast<const char*>(renderer) : "OpenGL";
  // The device's conventions, set once: first-vertex flat shading, rows packed.
  PortGl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  PortGl.Disable(GL_DITHER);
  // An alignment of 1 means rows of any width, such as a 5-pixel RGB24 row of 15 bytes, move
  // without row padding.
  PortGl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  PortGl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  return true;
}

}  // namespace

bool PortGlAvailable() {
  std::lock_guard lock(gMutex);
  if (!gTried) {
    gTried = true;
    gAvailable = MakeContext();
  }
  return gAvailable;
}

int PortGlMaxTextureSize() { return PortGlAvailable() ? gMaxTextureSize : 0; }

const char* PortGlRenderer() { return PortGlAvailable() ? gRenderer.c_str() : ""; }

PortGlScope::PortGlScope(SDL_Window* window) : lock_(gMutex) {
  if (!PortGlAvailable()) return;
  // When the context is already current on the wanted window, or on any window when none is asked
  // for, the switch is skipped.
  if (SDL_GL_GetCurrentContext() == gContext && (!window || SDL_GL_GetCurrentWindow() == window)) {
    ok_ = true;
    return;
  }
  // With no window given and the context not current, it is made current on the helper window.
  ok_ = SDL_GL_MakeCurrent(window ? window : gHelperWindow, gContext) == 0;
}

namespace {

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = PortGl.CreateShader(kind);
  PortGl.ShaderSource(shader, 1, &source, nullptr);
  PortGl.CompileShader(shader);
  GLint ok = 0;
  PortGl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    PortGl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
    std::fprintf(stderr, "port: shader does not compile: %s\n%s\n", log, source);
    PortGl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint PortGlBuildProgram(const char* vertexSource, const char* fragmentSource,
                          const char* const* attributes) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
  // The fragment shader is compiled only when the vertex shader compiled, so a zero here stands
  // for either failure.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
  if (!fs) {
    if (vs) PortGl.DeleteShader(vs);
    return 0;
  }
  GLuint program = PortGl.CreateProgram();
  PortGl.AttachShader(program, vs);
  PortGl.AttachShader(program, fs);
  // Locations must be bound before linking to take effect; the list ends at its first null entry.
  for (GLuint i = 0; attributes && attributes[i]; ++i)
    PortGl.BindAttribLocation(program, i, attributes[i]);
  // Fragment shaders must name their colour output outColor.
  PortGl.BindFragDataLocation(program, 0, "outColor");
  PortGl.LinkProgram(program);
  // Deleting the shaders after the link is enough, because the program keeps its attached shaders
  // alive until the program itself is deleted.
  PortGl.DeleteShader(vs);
  PortGl.DeleteShader(fs);
  GLint ok = 0;
  PortGl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    PortGl.GetProgramInfoLog(program, sizeof(log), nullptr, log);
    std::fprintf(stderr, "port: shader program does not link: %s\n", log);
    PortGl.DeleteProgram(program);
    return 0;
  }
  return program;
}
