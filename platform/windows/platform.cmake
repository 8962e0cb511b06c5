# The Windows implementation of platform/: Win32 and the system DLLs only.
nimbra_folder_library(nimbra_platform ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(nimbra_platform PUBLIC shell32 ole32 advapi32)
# HTTP(S) requests.
target_link_libraries(nimbra_platform PUBLIC winhttp)
# The raster drawing context: GDI+.
target_link_libraries(nimbra_platform PUBLIC gdiplus)
# The editor window, its dialogs and the clipboard.
target_link_libraries(nimbra_platform PUBLIC user32 gdi32)
target_link_libraries(nimbra_platform PUBLIC uuid)  # the WIC class and format identifiers
# Checking the updater's Authenticode signature and its signer.
target_link_libraries(nimbra_platform PUBLIC wintrust crypt32)
