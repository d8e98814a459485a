/*
 * Decodes the first frame of an image file with WIC into 32-bit BGRA pixels, recording the
 * container, stored pixel format and size on the way. ok is true only when every step, the pixel
 * copy included, succeeded.
 */
#include "ImageDecoding.h"

#include <wincodec.h>
#include <wrl/client.h>

namespace orb::testing {

DecodedImage DecodeImageFile(const std::filesystem::path& file) {
    using Microsoft::WRL::ComPtr;
    DecodedImage result;
    // S_FALSE (already initialised) also counts as success and is balanced below. A failure, such
    // as a thread in another apartment, skips CoUninitialize.
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        // This block releases the COM pointers before CoUninitialize runs.
        ComPtr<IWICImagingFactory> factory;
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> frame;
        ComPtr<IWICFormatConverter> converter;
        if (SUCCEEDED(
                ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetContainerFormat(&result.container)) && SUCCEEDED(decoder->GetFrame(0, &frame)) &&
            SUCCEEDED(frame->GetPixelFormat(&result.storedFormat)) &&
            SUCCEEDED(frame->GetSize(&result.width, &result.height)) &&
            SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
            SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                            0.0, WICBitmapPaletteTypeCustom))) {
            // The rows are packed with a stride of width * 4, so a 640 x 480 image takes 1,228,800
            // bytes.
            result.bgra.resize(static_cast<std::size_t>(result.width) * result.height * 4);
            result.ok = SUCCEEDED(converter->CopyPixels(nullptr, result.width * 4,
                                                        static_cast<UINT>(result.bgra.size()), result.bgra.data()));
        }
    }
    if (SUCCEEDED(init)) ::CoUninitialize();
    return result;
}

}  // namespace orb::testing
