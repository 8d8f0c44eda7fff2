# Pieces the review tools share: a display driver that draws into a PNG image.
add_library(orba_image_display STATIC tools/common/image_display.cpp)
target_link_libraries(orba_image_display PUBLIC orba_firmware orba_png)
