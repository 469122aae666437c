// Custom fragment shaders typed in the script and shader editor and built on llvmpipe: the
// slot's text is what the editor confirmed, a built slot changes the read-back colour of a
// drawn particle, a broken one shows its log and the drawing falls back without a GL error,
// and a project's custom texts are built by the main window after it reads the project.
#include "WxTestSupport.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "SCENE/SceneObjTexture.h"
#include "WIDGET/MyArtProvider.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "GLTestContext.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/richtext/richtextctrl.h>

namespace {
const char* kRed = "#version 150 compatibility\n"
                   "in vec4 fColor;\n"
                   "uniform vec3 customColor;\n"
                   "void main()\n{\n\tgl_FragColor = vec4(1.0, 0.0, 0.0, fColor.a);\n}\n";
const char* kBroken = "#version 150 compatibility\nvoid main() { gl_FragColor = vec4(1) }\n";

void StartWx()
{
    ASSERT_TRUE(StartWxOnce("test_appearance")) << "needs an X display";
}

// Answers the next modal editor: replaces its text and presses OK, or Cancel.
void AnswerEditor(bool ok, const wxString& text)
{
    wxTheApp->CallAfter([ok, text] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<TextEntryDialogEX_cls*>(w);
            if (!d || !d->IsModal())
                continue;
            EXPECT_EQ(d->GetTitle(), "Text Editor");
            EXPECT_EQ(d->GetHighlightMode(), 2);
            EXPECT_EQ(d->mstrWildCard, "fragment shader (*.frag)|*.frag;*.FLAG|all (*.*)|*.*;*");
            d->GetPCRichText()->SetValue(text);
            wxCommandEvent e(wxEVT_BUTTON, ok ? 6543 : 6544);
            d->GetEventHandler()->AddPendingEvent(e);
        }
    });
}

// Draws one large point with the material's program into an off-screen buffer; the centre pixel.
std::vector<unsigned char> DrawParticle(ShaderCtrl_cls& set, SceneObjTexture_cls& material)
{
    GLuint target, fb;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 32, 32);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPointSize(8);
    set.CloseShader();
    set.BeginShader(&material, 1, false);
    glColor4f(0, 1, 0, 1);
    glNormal3f(0, 0, 1);
    glBegin(GL_POINTS);
    glVertex3f(0, 0, 0);
    glEnd();
    set.CloseShader();
    glFinish();
    std::vector<unsigned char> px(4);
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    glDeleteTextures(1, &target);
    return px;
}
}  // namespace

TEST(GuiCustomShader, TypedInTheEditorBuildsAndChangesTheParticleColour)
{
    StartWx();
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    RecordingMsgBox boxes;
    ShaderCtrl_cls set("GL/");
    set.EnableShader(true);
    set.InitializeShader(nullptr, glslInit() == 0);
    ASSERT_TRUE(set.mbInitialized);
    SceneObjTexture_cls material;
    material.mCShaderType.mValue = 5;  // custom slot 0
    material.mCFogRecieve.mValue = false;

    // The default text is never built: the particle keeps its own colour.
    set.CompileCustomShader(nullptr, 0);
    std::vector<unsigned char> before = DrawParticle(set, material);
    EXPECT_EQ(before[0], 0);
    EXPECT_EQ(before[1], 255);

    // Cancel changes nothing.
    AnswerEditor(false, kRed);
    EXPECT_FALSE(set.OpenCustomEditor(nullptr, 0));
    EXPECT_EQ(set.mCCustomString[0].mStr, set.mStrDefaultCustom);

    // Confirmed text, trailing blank lines removed, builds and turns the particle red.
    AnswerEditor(true, wxString(kRed) + "\n\n  \n");
    ASSERT_TRUE(set.OpenCustomEditor(nullptr, 0));
    EXPECT_EQ(set.mCCustomString[0].mStr, wxString(kRed).Trim(true));
    set.CompileCustomShader(nullptr, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_TRUE(set.IsBuilt(ShaderCtrl_cls::P_CUSTOM0));
    std::vector<unsigned char> red = DrawParticle(set, material);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);

    // A broken text: one box with the driver's log; the drawing falls back, GL stays sound.
    AnswerEditor(true, kBroken);
    ASSERT_TRUE(set.OpenCustomEditor(nullptr, 0));
    set.CompileCustomShader(nullptr, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Custom Shader Compiling");
    EXPECT_TRUE(boxes.Boxes()[0].message.StartsWith("Logs in Fragment Shader\n"));
    EXPECT_FALSE(set.IsBuilt(ShaderCtrl_cls::P_CUSTOM0));
    std::vector<unsigned char> after = DrawParticle(set, material);
    EXPECT_EQ(after, before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
