// The floor for the game's first-frame figure: an empty GLFW window with an OpenGL ES 3.0 context,
// cleared and shown once. Prints `first_frame_ms=N`, measured like the game's `--stats` (from
// static initialisation to the end of the first buffer swap).
#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {
const auto kProgramStart = std::chrono::steady_clock::now();
}

int main() {
    if (!glfwInit()) {
        std::fprintf(stderr, "bench_empty_window: GLFW could not start\n");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* window = glfwCreateWindow(540, 960, "empty", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "bench_empty_window: no OpenGL ES 3.0 window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    glfwPollEvents();
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
    std::printf("first_frame_ms=%.0f\n", ms);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
