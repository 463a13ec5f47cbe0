#pragma once

#include <gst/gst.h>

#include <string>

#include "media/gst/gst_owned.h"

namespace media {

// Uncompressed pictures of AVI files, where the demuxer falls short of what the files carry.
// It passes some on without knowing their format (16-bit RGB, RGB with masks, 1- and 4-bit
// colour tables, and planar or packed YUV under a FourCC of its own): the decoder bin plugs a
// caps setter for such a stream, and the file's chain tells it, from the file's own stream
// headers, what the picture is and how to lay it out. Of the RGB pictures it knows, those
// stored top down come with a negative pixel aspect ratio that no converter takes, and
// 8-bit ones come without their colour table or with a short one; the chain mends both on
// the picture's way out.

// Whether `caps` are those of a picture the demuxer did not know.
bool IsUnknownPicture(const GstCaps* caps);
// The factories the decoder bin may plug for such a picture, as a list that holds a reference
// to each (free it with gst_plugin_feature_list_free); empty when none is installed.
GList* UnknownPictureCandidates();
// Whether `element` is of the kind the decoder bin plugs for such a picture.
bool IsUnknownPictureSetter(GstElement* element);
// A streaming thread of the chain of `path`: tells `setter`, plugged by the decoder bin, what
// the file's picture is. A picture that is not of an uncompressed format the graph knows gets
// caps nothing decodes, and the file cannot be rendered, as before.
void DescribeUnknownPicture(GstElement* setter, const std::string& path);

// A streaming thread of the chain of `path`, whose bin is `bin`: the pad that offers the
// decoded picture of `pad`, mended on the way where the demuxer's picture needs it.
Owned<GstPad> MendedPicture(GstElement* bin, GstPad* pad, const std::string& path);

}  // namespace media
