# Fonts embedded from Debian packages (nothing is looked up on the system at run time).
# The file names give the resource names the code uses (opensansregularwebfont_ttf, ...).

set(open_sans_dir /usr/share/fonts/truetype/open-sans)
foreach(style Light LightItalic Regular Italic Semibold SemiboldItalic Bold BoldItalic ExtraBold ExtraBoldItalic)
    string(TOLOWER "${style}" lower_style)
    lumbra_embed_external("${open_sans_dir}/OpenSans-${style}.ttf" "opensans-${lower_style}-webfont.ttf"
        PACKAGE fonts-open-sans)
endforeach()

# The icon font (Font Awesome 4.7, TrueType outlines). It is embedded as "FontAwesome.otf"
# because the code refers to it as FontAwesome_otf; FreeType reads it by its content.
lumbra_embed_external(/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf FontAwesome.otf
    PACKAGE fonts-font-awesome)
