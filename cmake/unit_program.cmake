# The application shell: the window, its OpenGL 3.3 context, the frame loop and screenshots
# (GLFW 3 and ImGui's GLFW and OpenGL 3 backends, which Debian builds into libimgui.a).
set(PROGRAM_SOURCES "")
foreach(f src/main_linux.cpp src/screenshot.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${f})
    list(APPEND PROGRAM_SOURCES ${f})
  endif()
endforeach()
if(PROGRAM_SOURCES)
  pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
  set(OpenGL_GL_PREFERENCE GLVND)
  find_package(OpenGL REQUIRED)
  colony_unit(NAME program LIBRARY program
    SOURCES ${PROGRAM_SOURCES}
    LIBS PkgConfig::GLFW3 OpenGL::GL PkgConfig::IMGUI)
endif()
