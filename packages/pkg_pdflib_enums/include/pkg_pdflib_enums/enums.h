#pragma once

// Every enumeration of the package at once.
#include <pkg_pdflib_enums/adjust_method.h>
#include <pkg_pdflib_enums/alignment.h>
#include <pkg_pdflib_enums/annotation_type.h>
#include <pkg_pdflib_enums/block_sub_type.h>
#include <pkg_pdflib_enums/box_use_type.h>
#include <pkg_pdflib_enums/color_space.h>
#include <pkg_pdflib_enums/error_policy.h>
#include <pkg_pdflib_enums/first_line_distance.h>
#include <pkg_pdflib_enums/fit_method.h>
#include <pkg_pdflib_enums/fit_orientation.h>
#include <pkg_pdflib_enums/fit_position.h>
#include <pkg_pdflib_enums/font_style.h>
#include <pkg_pdflib_enums/hor_tab_method.h>
#include <pkg_pdflib_enums/horizontal_fit_position.h>
#include <pkg_pdflib_enums/last_alignment.h>
#include <pkg_pdflib_enums/last_line_distance.h>
#include <pkg_pdflib_enums/line_cap.h>
#include <pkg_pdflib_enums/line_join.h>
#include <pkg_pdflib_enums/option_type.h>
#include <pkg_pdflib_enums/page_orientation.h>
#include <pkg_pdflib_enums/stamp_direction.h>
#include <pkg_pdflib_enums/tab_alignment.h>
#include <pkg_pdflib_enums/text_rendering.h>
#include <pkg_pdflib_enums/token_type.h>
#include <pkg_pdflib_enums/vertical_fit_position.h>
