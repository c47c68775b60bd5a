; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; A word-counting state machine over a text in code space: 16 times the
; words plus the lines: 146.
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	DPTR,#text
	MOV	R7,#0			; in a word
	MOV	R6,#0			; words
	MOV	R5,#0			; lines
next:	CLR	A
	MOVC	A,@A+DPTR
	JZ	fin
	INC	DPTR
	CJNE	A,#10,notnl
	INC	R5
	SJMP	sep
notnl:	CJNE	A,#' ',notsp
	SJMP	sep
notsp:	CJNE	A,#9,inword
sep:	MOV	R7,#0
	SJMP	next
inword:	MOV	A,R7
	JNZ	next
	MOV	R7,#1
	INC	R6
	SJMP	next
fin:	MOV	A,R6			; words * 16 + lines
	MOV	B,#16
	MUL	AB
	ADD	A,R5
	MOV	DPL,A
	CLR	A
	ADDC	A,B
	MOV	DPH,A
	RET
kernel_end:
text:	DB	'the quick  brown',9,'fox',10,'jumps over   the lazy dog',10,0
	END
